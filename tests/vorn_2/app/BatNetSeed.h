// One date of batch business shared by the netting tests in-process and
// Opsdesk's as a process. Date 20240102. Bank batch B1 of the bank under
// test: details 807 open (default success), 808 waiting (default failure),
// 809 already succeeded; B2 of the second bank without details. Participant
// batch P1 of the special participant: one 871 open (default success), one
// failed; P3 of the third bank, its one detail succeeded.
#pragma once

#include <cstdio>
#include <string>

namespace vorn2_test {

constexpr const char* kBatNetSeed =
    "INSERT INTO BNKTRANS (BNKNO, TRANSCODE, AVAILTAG) VALUES ('10210000000001', '863', '0') ON CONFLICT DO NOTHING;"
    "INSERT INTO DSF_BTRANS (PID, WORKDATE, SENDSAPBANK, QORCODE, DETAILCNT, TOTALMONEY, STATUS, NETSTAT) VALUES "
    "('B1', '20240102', '10210000000001', '807', 3, 60, '20', '01'),"
    "('B2', '20240102', '10310000000002', '807', 0, 0, '20', '01');"
    "INSERT INTO DSF_BPAYDETAIL (SEQNO, WORKDATE, SENDSAPBANK, QORCODE, PID, DETAILNO, MONEY, STATUS, NETSTAT, "
    "RETCODE, ERRDESC) VALUES "
    "('S1', '20240102', '10210000000001', '807', 'B1', 1, 10, '01', '01', NULL, NULL),"
    "('S2', '20240102', '10210000000001', '808', 'B1', 2, 20, '13', '01', NULL, NULL),"
    "('S3', '20240102', '10210000000001', '809', 'B1', 3, 30, '00', '01', '0000', '成功');"
    "UPDATE DSF_BPAYDETAIL SET RECVSAPBANK='10310000000002';"
    "INSERT INTO DSF_PARTBTRANS_CL (WRKDATE, SUBDATE, BATCHNO, SNODENO, QORCODE, PAYERSETTBANK, TOTALNUM, "
    "CURSIGN, TOTALAMT, PROSTATE, NETSTATE) VALUES "
    "('20240102', '20240102', 'P1', '20010000000001', '871', '10210000000001', 2, 'CNY', 30, '20', '01'),"
    "('20240102', '20240102', 'P3', '10410000000003', '871', '10410000000003', 1, 'CNY', 5, '20', '01');"
    "INSERT INTO DSF_PARTBTRANS_LST (WRKDATE, SUBDATE, SNDEQ, SNODENO, QORCODE, BATCHNO, DETAILNO, MONEY, "
    "PROSTATE, NETSTATE, ERRCODE, ERRDESC) VALUES "
    "('20240102', '20240102', 'L1', '20010000000001', '871', 'P1', 1, 10, '01', '01', NULL, NULL),"
    "('20240102', '20240102', 'L2', '20010000000001', '871', 'P1', 2, 20, '11', '01', '1101', '账户不符'),"
    "('20240102', '20240102', 'L3', '10410000000003', '871', 'P3', 1, 5, '00', '01', '0000', NULL);"
    "UPDATE DSF_PARTBTRANS_LST SET PAYERSETTBANK='10210000000001' WHERE BATCHNO='P1';"
    "UPDATE DSF_PARTBTRANS_LST SET PAYERSETTBANK='10410000000003' WHERE BATCHNO='P3';";

// The seed's netting sums once the date is netted, per bank (BNETRESDET)
// and per participant (DSF_PARTBNETRESDET) and code, as
// "bank|code|credits|amount|debits|amount" in that order.
constexpr const char* kBankSums = "10210000000001|807|0|0.00|1|10.00\n"
                                  "10210000000001|809|0|0.00|1|30.00\n"
                                  "10210000000001|863|1|20.00|0|0.00\n"
                                  "10210000000001|871|0|0.00|1|10.00\n"
                                  "10310000000002|807|1|10.00|0|0.00\n"
                                  "10310000000002|809|1|30.00|0|0.00\n"
                                  "10410000000003|871|0|0.00|1|5.00";
constexpr const char* kPartSums = "10410000000003|871|1|5.00|0|0.00\n20010000000001|871|1|10.00|0|0.00";

// What tells one batch message from another: its serial number (the CLZ of
// its tags, else of its body file) and the message id of its header.
inline std::string MessageIds(const std::string& text, const std::string& file)
{
    const auto clz = [](const std::string& tags) {
        const size_t p = tags.find(":CLZ:");
        if (p == std::string::npos)
            return std::string();
        return tags.substr(p + 5, tags.find(':', p + 5) - (p + 5));
    };
    const std::string seq = clz(text).empty() ? clz(file) : clz(text);
    return seq + "|" + (text.size() >= 68 ? text.substr(48, 20) : std::string());
}

// One line of an 819/867 body: detail number, result code, remark.
inline std::string Line(int no, const char* code, const std::string& remark)
{
    char buf[80];
    snprintf(buf, sizeof buf, "%08d%-4.4s%-60s", no, code, remark.c_str());
    return buf;
}

} // namespace vorn2_test
