// Database helpers every program links: the next work date, the next value of
// the centre's sequence, the difference of two dates, the 32-digit centre
// serial number, the start time of a netting session, the time of day, a
// right-trim for character arrays, and five operations that do nothing. The
// date and sequence arithmetic is the database's. Everything runs on the
// process-wide connection and commits nothing; only getSeqNo ends the unit
// of work, rolling it back before it raises.
#pragma once

#include <cstdint>
#include <string>

#include "cstring.h"

typedef uint32_t UINT32;

namespace zub {
namespace db {
class Statement;
}
} // namespace zub

class Database {
public:
    // Keeps the name (unused by the operations).
    explicit Database(std::string sDbsys);

    // The calendar day after the work date of parameter 010, YYYYMMDD (no
    // holidays skipped). 0 done; 1 the query failed with a "not found"
    // error; -1 any other failure or no row. strNextDate changes only on 0.
    int getNextWorkDate(CString& strNextDate);
    // The next value of message_seq; results as getNextWorkDate, seqno
    // unchanged on failure.
    int getNextSeqno(int& seqno);
    // The next value of msg_outbox_seq (the first of a block of 100
    // numbers for handlings of MSG_OUTBOX); results
    // as getNextSeqno.
    int getNextOutboxNo(int& handleNo);
    // pDate1 minus pDate2 in days, both YYYYMMDD; -1 on any failure (which is
    // also the difference of two consecutive days in reverse order).
    static int DateDiff(char* pDate1, char* pDate2);
    // Does nothing: 0, the argument unchanged.
    int getNextDsfSeqno(UINT32& seqno);

    std::string m_sDbsystem;
    // The statement of the running operation; none between operations.
    zub::db::Statement* pCustomQuery;
};

// The next centre serial number: the next message_seq value right-aligned in
// 32 zero-padded digits. When the sequence cannot be read the process-wide
// connection is rolled back (the caller's uncommitted work is lost) and
// CTranException "数据库取下一个中心流水号失败" is raised.
std::string getSeqNo();
// strttime of netting session netno from nettime; framework failures (also
// a session without a row) reach the caller.
std::string getNettingTime(int netno);
// The local time of day, HHMMSS.
std::string getSysTime();
// Removes trailing blanks and tabs in place (other white space stays);
// returns src (none for none).
char* myTrimRight(char* src);

// Do nothing and return 0.
int BankCheck(CString strNetDate, int* errorcode);
int Backup(CString strBackUpDate, char* retstr);
int CountFee(CString strFeeDate, CString strFeeUser, char* retstr);
int Statistic(CString strStatDate, CString strStatUser, char* retstr);
