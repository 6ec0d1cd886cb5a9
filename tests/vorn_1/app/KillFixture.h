// The receiver's kill fixture: a centre whose Inbounder is stopped at a
// named moment of a handling by the preloaded kill-point shim
// (tests/vorn_1/center/KillPointShim.cpp), then killed there or its
// database session ended, and started again as Warden would; and the checks
// that each message went out once in identity (a repeat byte for byte the
// first) and nothing was left over.
#pragma once

#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "HandlerCreditFixture.h"
#include "HandlerCreditTexts.h"

namespace credit_test {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

inline const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;
inline const std::string kReceived = "009|" + C + "|0001|已收妥/已转发";
inline const std::string kAnswered = "009|" + B2 + "|0000|自动应答:业务处理成功";

// The credit of 20240101, sequence number 456, from the second bank to the
// bank under test, answered: what the returns 003 and 013 return; and the
// return 003's row.
inline const std::string kReturnedCredit =
    "INSERT INTO CREDITINFO (WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, PAYERACC, PAYERNAME, MONEY, CURTYPE, "
    "PROCSTATE) VALUES ('20240101', '20240101', '" + B2 + "', '456', '" + B1 +
    "', '6222000011112222  ', '张三', 123.45, 'CNY', '00');";
inline const std::string kReturnedFtCredit =
    "INSERT INTO FTCREDITREMITINFO (WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, TRANSCODE, PAYERACC, PAYERNAME, "
    "MONEY, CURTYPE, PROCSTATE) VALUES ('20240101', '20240101', '" + B2 + "', '456', '" + B1 +
    "', '011', '6222000011112222', '张三', 123.45, 'CNY', '00');";
inline const std::string kReturnRow = "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM CREDITBACKINFO";

inline bool Stopped(pid_t pid)
{
    const std::string stat = vorn::test::readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

// A message's identity: its message id (header offset 48) and serial number.
inline std::string Identity(const std::string& text)
{
    return (text.size() >= 68 ? text.substr(48, 20) : text) + "|" + TagValue(text, "CLZ");
}

struct KillCase {
    const char* name;
    const char* stopAt;    // the shim's moment (KillPointShim.cpp)
    std::string sender;
    std::string receiver;
    bool bFile = false;    // the transfer's body travels in a file
    std::string row;       // PROCSTATE|ERRCODE|ERRDESC|DNETNO once finished
    std::vector<std::string> senderGets{};    // in identity, in order
    std::vector<std::string> receiverGets{};
    int nRepeats = 0;      // messages put again by the next receiver
};

inline void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

// How the receiver held at a moment is cut off there: killed (and started
// again), or its database session ended by the server while it goes on.
enum class Cut { kKilled, kSessionEnded };

// The 001 of a case; with its body in a file, the text with the file block
// and the file's contents.
struct Transfer {
    std::string text;
    std::string body;
};
inline Transfer TransferOf(const KillCase& c)
{
    const std::string whole = CreditText("001", c.sender, c.receiver);
    if (!c.bFile)
        return {whole, ""};
    const size_t body = whole.find("{2:");
    const size_t tail = whole.find("{C:");
    std::string text = whole.substr(0, body) + "{F:/sender/body.mbd}" + whole.substr(tail);
    char len[8];
    std::snprintf(len, sizeof len, "%06zu", text.size());
    text.replace(4, 6, len);
    return {text, whole.substr(body, tail - body)};
}

// The backends of a receiver ("Inbounder_1"), as the end of a query.
inline std::string SessionsOf(const std::string& receiver)
{
    return " FROM pg_stat_activity WHERE datname = current_database() AND application_name = '" + receiver + "'";
}

// The centre with a receiver that stops at a moment and is killed there,
// then runs again.
class KillFixture : public CreditCentreTest {
protected:
    // Feeds text to a receiver that stops at `stopAt`, kills it there and
    // starts it again; true once the new one has finished what was left.
    // `meanwhile` runs between the kill and the new start.
    void KillAtAndRestart(const char* stopAt, const Transfer& transfer, const std::function<void()>& meanwhile = {})
    {
        ASSERT_NO_FATAL_FAILURE(HoldAt(stopAt, transfer));
        inbounder.stop(SIGKILL);
        if (meanwhile)
            meanwhile();

        inbounder.start("Inbounder", {vorn::test::CentreWork::kRecvQueue}, centre->env(), centre->path(), false);
        Feed({});
        ASSERT_TRUE(InbounderRuns()) << TraceLog();
    }

    // Starts a receiver that stops at `stopAt` and feeds it the transfer;
    // returns once it is stopped there.
    void HoldAt(const char* stopAt, const Transfer& transfer)
    {
        StartAt(stopAt, transfer);
        ASSERT_TRUE(vorn::test::waitFor([&] { return Stopped(inbounder.pid()); }, 60)) << TraceLog();
    }

    // Starts a receiver with the shim's moment `stopAt` and feeds it the
    // transfer (its body file with it).
    void StartAt(const std::string& stopAt, const Transfer& transfer)
    {
        inbounder.stop();
        vorn::test::Env env = centre->env();
        env["LD_PRELOAD"] = vorn::test::binPath("libkillpoint.so");
        env["KILL_STOP_AT"] = stopAt;
        inbounder.start("Inbounder", {vorn::test::CentreWork::kRecvQueue}, env, centre->path(), false);
        std::string file;
        if (!transfer.body.empty()) {
            file = centre->file("body.mbd");
            vorn::test::writeFile(file, transfer.body);
        }
        centre->put(vorn::test::CentreWork::kRecvQueue, transfer.text, file);
    }

    // Ends the database session of a receiver held at a moment and waits
    // until the server has let it go.
    void EndSession(const std::string& receiver)
    {
        Rows("SELECT pg_terminate_backend(pid)" + SessionsOf(receiver));
        ASSERT_TRUE(vorn::test::waitFor([&] { return Rows("SELECT COUNT(*)" + SessionsOf(receiver)) == "0"; }, 30));
    }

    // Each distinct message of a queue once, in order; every repeat is the
    // first one's text to the byte.
    std::vector<std::string> Distinct(const std::string& queue, std::vector<std::string>& raw)
    {
        const std::vector<std::string> lines = Drain(queue, &raw);
        std::map<std::string, std::string> first;
        std::vector<std::string> out;
        for (size_t i = 0; i < raw.size(); ++i) {
            const auto [at, fresh] = first.emplace(Identity(raw[i]), raw[i]);
            if (fresh)
                out.push_back(lines[i]);
            else
                EXPECT_EQ(at->second, raw[i]) << "a repeat that is not the first message: " << lines[i];
        }
        return out;
    }

    // The distinct messages of every bank's queue that got any (Distinct),
    // by queue; with pRepeats, how many repeats they had.
    QueueContents DistinctByQueue(size_t* pRepeats = nullptr)
    {
        QueueContents got;
        for (const char* queue : {kQueue01, kQueue02, kQueue03}) {
            std::vector<std::string> raw;
            std::vector<std::string> distinct = Distinct(queue, raw);
            if (!distinct.empty())
                got[queue] = distinct;
            if (pRepeats != nullptr)
                *pRepeats += raw.size() - distinct.size();
        }
        return got;
    }

    // Nothing is left: no outbox row, nothing on the exception queue, and
    // no system-log row but those a run without a kill writes (a repeated
    // message is no lost record).
    void ExpectNothingLeft(const std::string& syslog = "")
    {
        EXPECT_EQ(0, centre->depth(kExptQueue));
        EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM MSG_OUTBOX"));
        EXPECT_EQ(syslog, Rows("SELECT LOGCODE, LOGNOTE FROM SYSLOG"));
    }

    // The credit transfer 001 of a case ended as a run without a kill ends
    // it, each bank's messages once in identity (nRepeats put again, when
    // given), and netted once in its recording session.
    void ExpectCredit001FinishedOnce(const KillCase& c, std::optional<int> nRepeats)
    {
        EXPECT_EQ(c.row, Rows("SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM CREDITINFO WHERE SNDEQ = '123'"));
        const std::string senderQueue = c.sender == B1 ? kQueue01 : kQueue02;
        const std::string receiverQueue = c.receiver == B1 ? kQueue01 : kQueue02;
        std::vector<std::string> senderRaw, receiverRaw;
        EXPECT_EQ(c.senderGets, Distinct(senderQueue, senderRaw));
        EXPECT_EQ(c.receiverGets, Distinct(receiverQueue, receiverRaw));
        if (nRepeats) {
            EXPECT_EQ(c.senderGets.size() + c.receiverGets.size() + *nRepeats, senderRaw.size() + receiverRaw.size());
        }
        ExpectNothingLeft();

        // The session's netting takes the row in its recording session, with
        // its money on both sides.
        if (c.row.rfind("00|", 0) == 0) {
            Rows("CALL net_bank_transcode('20240102', 1, NULL, NULL)");
            EXPECT_EQ(B1 + "|001|0|0.00|1|123.45\n" + B2 + "|001|1|123.45|0|0.00",
                      Rows("SELECT BNKCODE, TRANSCODE, CNUM, CMONEY, DNUM, DMONEY FROM BNETRESDET "
                           "WHERE NETWRKDATE = '20240102' AND NETNO = 1 ORDER BY BNKCODE, TRANSCODE"));
        }
    }
};

} // namespace credit_test
