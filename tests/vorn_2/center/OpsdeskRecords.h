// Reference rows of Opsdesk's lists and the fixed-width records its body
// files carry, for the Opsdesk tests in-process and as a process.
#pragma once

#include <cstdio>
#include <string>

namespace opsdesk_test {

// Two fee items; one corporation; corporation fee items of which the 820
// lists the first two (the others: type 2, codes 98001 and 99001, status
// "01").
constexpr const char* kFeeItemSeed =
    "INSERT INTO DSF_ALLFEEITEMS (FEECODE, FEENAME, FEETYPE, REMARK) VALUES "
    "('F0001', '水费', '1', '按月'), ('F0002', '电费', '2', NULL);"
    "INSERT INTO DSF_CORPBINFO (CORPCODE, CORPNAME) VALUES ('C00000001', '自来水公司');"
    "INSERT INTO DSF_CORPFEE (PACTNO, CORPCODE, FEECODE, FEETYPE, CUIDTIPS, PACTRECVBANK, STATUS) VALUES "
    "(1, 'C00000001', 'F0001', '1', '户号', '10210000000001', '00'),"
    "(2, 'C00000009', 'F0003', '1', '用户编号', '10310000000002', '00'),"
    "(3, 'C00000001', 'F0002', '2', 'x', NULL, '00'),"
    "(4, 'C00000001', '98001', '1', 'x', NULL, '00'),"
    "(5, 'C00000001', '99001', '1', 'x', NULL, '00'),"
    "(6, 'C00000001', 'F0004', '1', 'x', NULL, '01')";

// Agreement changes: one gain change of 20240102 (and one of the day
// before), one payment change of 20240102 for the second bank.
constexpr const char* kCorpChgSeed =
    "INSERT INTO DSF_GAINCORPCHG (SEQNO, WORKDATE, CORPCODE, CORPNAME, FEECODE, FEENAME, CHGTYPE, CUIDTIPS, "
    "PACTRECVBANK) VALUES (1, '20240102', 'C00000001', '自来水公司', 'F0001', '水费', '1', '户号', "
    "'10210000000001'), (2, '20240101', 'C00000002', '旧', 'F0001', '水费', '1', NULL, NULL);"
    "INSERT INTO DSF_PAYCORPCHG (SEQNO, WORKDATE, CORPCODE, CORPNAME, FEECODE, FEENAME, CORPSAPBANK, CHGTYPE) "
    "VALUES (1, '20240102', 'C00000003', '电力公司', 'F0002', '电费', '10310000000002', '2')";

inline std::string Rec824(int no, const char* code, const char* name, const char* type, const char* remark)
{
    char buf[256];
    snprintf(buf, sizeof buf, "%08d%-5.5s%-60.60s%-1.1s%-128.128s", no, code, name, type, remark);
    return buf;
}

inline std::string Rec820(int no, const char* corp, const char* name, const char* fee, const char* type,
                          const char* tip, const char* bank)
{
    char buf[256];
    snprintf(buf, sizeof buf, "%08d%-9.9s%-60.60s%-5.5s%-1.1s%-60.60s%-14.14s", no, corp, name, fee, type, tip, bank);
    return buf;
}

inline std::string Rec821(int no, const char* chg, const char* corp, const char* corpName, const char* fee,
                          const char* feeName, const char* feeType, const char* tips, const char* bank)
{
    char buf[256];
    snprintf(buf, sizeof buf, "%08d%-1.1s%-9.9s%-60.60s%-5.5s%-60.60s%-1.1s%-60.60s%-14.14s", no, chg, corp,
             corpName, fee, feeName, feeType, tips, bank);
    return buf;
}

// A batch line of the 836 and 919 without its number.
inline std::string BatchLine(const char* code, const char* pid, int all, double allMoney, int succ, double succMoney)
{
    char buf[128];
    snprintf(buf, sizeof buf, "%-3.3s%-32.32s%09d%015.0f%09d%015.0f", code, pid, all, allMoney * 100, succ,
             succMoney * 100);
    return buf;
}

} // namespace opsdesk_test
