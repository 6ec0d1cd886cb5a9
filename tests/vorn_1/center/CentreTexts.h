// What the tests of the centre programs share to read what the centre sent
// and to queue Outflow's tasks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vorn_test/CentreFixture.h"

namespace vorn::test {

inline bool Has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// How often `needle` occurs in `hay`.
inline int Count(const std::string& hay, const std::string& needle)
{
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}

// The three-digit type of a message text.
inline std::string TypeOf(const std::string& text) { return text.size() > 14 ? text.substr(11, 3) : ""; }

// The value of tag NAME of a text (up to the next colon or the block's
// end), or "<none>".
inline std::string Tag(const std::string& text, const std::string& name)
{
    const size_t at = text.find(":" + name + ":");
    if (at == std::string::npos)
        return "<none>";
    const size_t from = at + name.size() + 2;
    return text.substr(from, text.find_first_of(":}", from) - from);
}

// Every message on a queue, in order; the queue is left empty.
inline std::vector<std::string> AllMessages(const CentreWork& centre, const std::string& queue)
{
    std::vector<std::string> out;
    for (MqMessage m = centre.get(queue, 0); m.got; m = centre.get(queue, 0))
        out.push_back(m.text);
    return out;
}

// A task row of WAITSINFO: its number, code and other columns as SQL
// literals (CDATE is the seeded work date).
struct Task {
    int cseq;
    std::string transcode;
    std::map<std::string, std::string> cols;
};

inline void AddTask(CentreWork& centre, const Task& t)
{
    std::string cols = "CDATE, CSEQ, TRANSCODE",
                vals = "'20240102', " + std::to_string(t.cseq) + ", '" + t.transcode + "'";
    for (const auto& [k, v] : t.cols) {
        cols += ", " + k;
        vals += ", " + v;
    }
    centre.db().psql("INSERT INTO WAITSINFO (" + cols + ") VALUES (" + vals + ")");
}

// Business of session 1 of the seeded work date, settled and not netted: a
// credit transfer from the bank under test to the second bank and a debit
// back.
inline void AddSessionOneBusiness(CentreWork& centre)
{
    const std::string A = kBankUnderTest, B = kSecondBank;
    centre.db().psql(
        "INSERT INTO CREDITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, NETNO, MONEY, PROCSTATE, NETSTATE) VALUES "
        "('20240102','" + A + "','1','" + B + "',1,100.50,'00','01');"
        "INSERT INTO DEBITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, NETNO, MONEY, PROCSTATE, NETSTATE) VALUES "
        "('20240102','" + B + "','1','" + A + "',1,30.00,'00','01')");
}

// What the netting left: every NETRESULT row, every BNETRESDET row and the
// netting states of the business rows, to compare a run that met a lost
// connection with one that did not.
inline std::string NettingFigures(CentreWork& centre)
{
    return centre.db().psql("SELECT * FROM NETRESULT ORDER BY NETWRKDATE, NETNO") + "\n--\n" +
           centre.db().psql("SELECT * FROM BNETRESDET ORDER BY NETWRKDATE, NETNO, BNKCODE, TRANSCODE") + "\n--\n" +
           centre.db().psql("SELECT 'C' || NETSTATE FROM CREDITINFO UNION ALL SELECT 'D' || NETSTATE FROM DEBITINFO "
                            "ORDER BY 1");
}

// The figures of session 1 of AddSessionOneBusiness netted once, by the
// session switch (lastFlag "1") or by the day switch as the day's last
// session ("0").
inline std::string SessionOneNetted(const std::string& lastFlag)
{
    const std::string A = kBankUnderTest, B = kSecondBank;
    return "20240102|1|Auto||||" + lastFlag + "|0|0\n--\n"
           "20240102|1|" + A + "|001|0|0.00|1|100.50\n20240102|1|" + A + "|002|0|0.00|1|30.00\n"
           "20240102|1|" + B + "|001|1|100.50|0|0.00\n20240102|1|" + B + "|002|1|30.00|0|0.00\n--\n"
           "C00\nD00";
}

// The sessions of the test's database but the asking one, for a condition
// on pg_stat_activity.
constexpr const char* kOtherSessions =
    " FROM pg_stat_activity WHERE datname=current_database() AND pid<>pg_backend_pid()";

// The backend of the program whose application name (PROC_NAME) is app.
inline std::string BackendOf(CentreWork& centre, const std::string& app)
{
    return centre.db().psql(std::string("SELECT pid") + kOtherSessions + " AND application_name='" + app + "'");
}

// Whether program app waits for a lock in a statement that names what.
inline bool WaitsForLock(CentreWork& centre, const std::string& app, const std::string& what)
{
    return centre.db().psql(std::string("SELECT COUNT(*)") + kOtherSessions + " AND application_name='" + app +
                            "' AND wait_event_type='Lock' AND query ILIKE '%" + what + "%'") == "1";
}

// New connections to the test's database refused (the superuser still gets
// in) or let in again.
inline void RefuseConnections(CentreWork& centre, bool refused)
{
    centre.db().psql("ALTER DATABASE " + centre.db().name() + " CONNECTION LIMIT " + (refused ? "0" : "-1"));
}

// Ends a backend, waiting for it to be gone.
inline void EndBackend(CentreWork& centre, const std::string& pid)
{
    centre.db().psql("SELECT pg_terminate_backend(" + pid + ", 10000)");
}

// Ends the sessions that hold a lock for the test (TestDatabase::hold with
// 600 seconds), waiting for them to be gone.
inline void EndHolders(CentreWork& centre)
{
    centre.db().psql(std::string("SELECT pg_terminate_backend(pid, 10000)") + kOtherSessions +
                     " AND query LIKE '%pg_sleep(600)%'");
}

// Outflow's trace line of a task it leaves for a lost connection, and the
// note of its system-log row.
inline std::string LeftForALoss(const std::string& code, int cseq)
{
    return "任务待发送处理时数据库连接中断,工作日期=20240102,业务编号=" + code + ",序号=" + std::to_string(cseq) +
           ",留待下一轮处理";
}

// Outflow's trace line of a task it leaves because a live run of the same
// work holds its guard (a run of another program, or the backend of a
// killed one that still waits in its statement), and the note of its
// system-log row.
inline std::string LeftForALiveRun(const std::string& code, int cseq)
{
    return "任务待发送处理时同一工作正在进行,工作日期=20240102,业务编号=" + code + ",序号=" + std::to_string(cseq) +
           ",留待下一轮处理";
}

// A settled collection item of session 1 of the seeded work date, held by
// a test session (TestDatabase::hold with 600 seconds) until EndHolders:
// the netting of session 1 waits for it in its last unit of work, where it
// marks the session's items netted (WaitsForLock ... "DSF_RTRANS"). Nothing
// a switch does before its netting touches the row, so a day switch gets
// there as a session switch does; the netting's figures do not count it.
inline bool HoldSessionOneMarking(CentreWork& centre, BackgroundProcess& holder)
{
    centre.db().psql(std::string("INSERT INTO DSF_RTRANS (SEQNO, WORKDATE, SENDSAPBANK, STATUS, NETNO, NETSTAT) "
                                 "VALUES ('HELD', '20240102', '") + kBankUnderTest + "', '00', 1, '01')");
    return centre.db().hold(holder, "SELECT SEQNO FROM DSF_RTRANS WHERE SEQNO='HELD' FOR UPDATE", 600);
}

} // namespace vorn::test
