// A credit transfer (001) whose Inbounder is killed mid-handling, at each
// moment from its business row's commit to the removal of its answer's
// outbox row (stopped there by the preloaded kill-point shim, then
// SIGKILL), and the receiver started again as Warden would: the handling
// is finished once. The row is answered and netted in its session, each
// bank has each of its messages once in identity (a repeat carries the
// first one's message id and serial number), and nothing is left over.
#include <csignal>
#include <set>

#include "HandlerCreditFixture.h"
#include "HandlerCreditTexts.h"

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, C = kCentreNo;
const std::string kReceived = "009|" + C + "|0001|已收妥/已转发";
const std::string kAnswered = "009|" + B2 + "|0000|自动应答:业务处理成功";

bool Stopped(pid_t pid)
{
    const std::string stat = vorn::test::readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

// A message's identity: its message id (header offset 48) and serial number.
std::string Identity(const std::string& text)
{
    return (text.size() >= 68 ? text.substr(48, 20) : text) + "|" + TagValue(text, "CLZ");
}

struct KillCase {
    const char* name;
    const char* stopAt;    // the shim's moment (KillPointShim.cpp)
    std::string sender;
    std::string receiver;
    std::string row;       // PROCSTATE|ERRCODE|ERRDESC|DNETNO once finished
    std::vector<std::string> senderGets{};    // in identity, in order
    std::vector<std::string> receiverGets{};
    int nRepeats = 0;      // messages put again by the next receiver
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class Credit001KillTest : public CreditCentreTest, public ::testing::WithParamInterface<KillCase> {
protected:
    // Each distinct message of a queue once, in order; every repeat is the
    // first one's text to the byte.
    std::vector<std::string> Distinct(const std::string& queue)
    {
        std::vector<std::string> raw;
        return Distinct(queue, raw);
    }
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
};

TEST_P(Credit001KillTest, TheHandlingIsFinishedOnceByTheNextReceiver)
{
    const KillCase& c = GetParam();
    inbounder.stop();
    vorn::test::Env env = centre->env();
    env["LD_PRELOAD"] = vorn::test::binPath("libkillpoint.so");
    env["KILL_STOP_AT"] = c.stopAt;
    inbounder.start("Inbounder", {vorn::test::CentreWork::kRecvQueue}, env, centre->path(), false);
    centre->put(vorn::test::CentreWork::kRecvQueue, CreditText("001", c.sender, c.receiver));
    ASSERT_TRUE(vorn::test::waitFor([&] { return Stopped(inbounder.pid()); }, 60)) << TraceLog();
    inbounder.stop(SIGKILL);

    inbounder.start("Inbounder", {vorn::test::CentreWork::kRecvQueue}, centre->env(), centre->path(), false);
    Feed({});
    ASSERT_TRUE(InbounderRuns()) << TraceLog();

    EXPECT_EQ(c.row, Rows("SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM CREDITINFO WHERE SNDEQ = '123'"));
    const std::string senderQueue = c.sender == B1 ? kQueue01 : kQueue02;
    const std::string receiverQueue = c.receiver == B1 ? kQueue01 : kQueue02;
    std::vector<std::string> senderRaw, receiverRaw;
    EXPECT_EQ(c.senderGets, Distinct(senderQueue, senderRaw));
    EXPECT_EQ(c.receiverGets, Distinct(receiverQueue, receiverRaw));
    EXPECT_EQ(c.senderGets.size() + c.receiverGets.size() + c.nRepeats, senderRaw.size() + receiverRaw.size());
    EXPECT_EQ(0, centre->depth(kExptQueue));
    EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM MSG_OUTBOX"));
    // A repeated message is no lost record.
    EXPECT_EQ("", Rows("SELECT LOGCODE, LOGNOTE FROM SYSLOG"));

    // The session's netting takes the row in its recording session, with
    // its money on both sides.
    if (c.row.rfind("00|", 0) == 0) {
        Rows("CALL net_bank_transcode('20240102', 1, NULL, NULL)");
        EXPECT_EQ(B1 + "|001|0|0.00|1|123.45\n" + B2 + "|001|1|123.45|0|0.00",
                  Rows("SELECT BNKCODE, TRANSCODE, CNUM, CMONEY, DNUM, DMONEY FROM BNETRESDET "
                       "WHERE NETWRKDATE = '20240102' AND NETNO = 1 ORDER BY BNKCODE, TRANSCODE"));
    }
}

const std::string kAnsweredRow = "00|0000|自动应答:业务处理成功|1";

INSTANTIATE_TEST_SUITE_P(
    Kill, Credit001KillTest,
    ::testing::Values(
        // Answered in the receiving bank's place.
        KillCase{.name = "AfterTheRowsCommit", .stopAt = "commit:INSERT INTO CREDITINFO:1", .sender = B1,
                 .receiver = B2, .row = kAnsweredRow, .senderGets = {kReceived, kAnswered}},
        KillCase{.name = "AfterTheAcknowledgementsCommit", .stopAt = "commit:SET SENTNUM=1 :1", .sender = B1,
                 .receiver = B2, .row = kAnsweredRow, .senderGets = {kReceived, kAnswered}},
        KillCase{.name = "AfterTheAcknowledgementsPut", .stopAt = "sql:DELETE FROM MSG_OUTBOX:1", .sender = B1,
                 .receiver = B2, .row = kAnsweredRow, .senderGets = {kReceived, kAnswered}, .nRepeats = 1},
        KillCase{.name = "AfterTheAnswersCommit", .stopAt = "commit:SET SENTNUM=2 :1", .sender = B1,
                 .receiver = B2, .row = kAnsweredRow, .senderGets = {kReceived, kAnswered}},
        KillCase{.name = "AfterTheAnswersPut", .stopAt = "sql:DELETE FROM MSG_OUTBOX:2", .sender = B1,
                 .receiver = B2, .row = kAnsweredRow, .senderGets = {kReceived, kAnswered}, .nRepeats = 1},
        // Forwarded to the bank under test, which answers it itself.
        KillCase{.name = "ForwardAfterTheRowsCommit", .stopAt = "commit:INSERT INTO CREDITINFO:1", .sender = B2,
                 .receiver = B1, .row = "01|||", .senderGets = {kReceived},
                 .receiverGets = {ForwardLine("001", B2, B1)}},
        KillCase{.name = "ForwardAfterItsPut", .stopAt = "sql:DELETE FROM MSG_OUTBOX:2", .sender = B2,
                 .receiver = B1, .row = "01|||", .senderGets = {kReceived},
                 .receiverGets = {ForwardLine("001", B2, B1)}, .nRepeats = 1}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace credit_test
