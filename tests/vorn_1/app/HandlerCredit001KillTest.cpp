// A handling whose Inbounder is cut off at a moment of it, stopped there by
// the preloaded kill-point shim: SIGKILLed and started again as Warden
// would, or its database session ended there (pg_terminate_backend) while
// it goes on. The handling is finished once. For the credit transfer (001)
// every moment from its business row's commit to the removal of its
// answer's outbox row; for every other type that commits its business
// before it sends, right after that commit and, where an answer or a
// forward follows the first message, between the two; the returns between
// the answer's update and its staging, and between a failed forward's mark
// and its receipt; a forward committed whose put failed, killed once that
// failure is on record or after the failure receipt's put; and a left
// forward whose row names a file outside its folders is a refused put. The
// row ends as a run without a kill leaves it, each bank has each of its
// messages once in identity (a repeat carries the first one's message id
// and serial number, byte for byte), no loss is logged or told as a
// failure, and nothing is left over. (The cut at every statement of a
// handling is HandlerStatementSweepTest.cpp's.)
#include <algorithm>
#include <csignal>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <tuple>

#include "HandlerCrossTexts.h"
#include "HandlerDebitTexts.h"
#include "KillFixture.h"
#include "KillTexts.h"
#include "ServiceTexts.h"

namespace credit_test {
namespace {

class Credit001KillTest : public KillFixture, public ::testing::WithParamInterface<std::tuple<KillCase, Cut>> {};

// Killed, the next receiver finishes the handling. Its session ended, the
// receiver itself does, once connected again, and ends as a kill would
// have: no row answered twice, no message twice under its identity (a
// repeat is byte for byte the first), no failure logged. A handling that
// had committed nothing is not taken as handled: its text goes to the
// exception queue, whole, and the receiver ends with 1.
TEST_P(Credit001KillTest, TheHandlingIsFinishedOnceByTheNextReceiver)
{
    const auto& [c, cut] = GetParam();
    const Transfer transfer = TransferOf(c);
    if (cut == Cut::kKilled) {
        ASSERT_NO_FATAL_FAILURE(KillAtAndRestart(c.stopAt, transfer));
        ExpectCredit001FinishedOnce(c, c.nRepeats);
        return;
    }
    ASSERT_NO_FATAL_FAILURE(HoldAt(c.stopAt, transfer));
    ASSERT_NO_FATAL_FAILURE(EndSession("Inbounder_1"));
    ASSERT_EQ(0, kill(inbounder.pid(), SIGCONT));
    Feed({});
    if (c.row.empty()) {
        EXPECT_EQ(1, InbounderExit()) << TraceLog();
        const vorn::test::MqMessage got = centre->get(kExptQueue);
        EXPECT_TRUE(got.got);
        EXPECT_EQ(Identity(transfer.text), Identity(got.text));
        EXPECT_EQ(transfer.body, got.file);
    } else {
        EXPECT_TRUE(InbounderRuns()) << TraceLog();
    }
    ExpectCredit001FinishedOnce(c, std::nullopt);
    EXPECT_EQ(std::string::npos, TraceLog().find("前记录待发报文失败")) << TraceLog();
}

const std::string kAnsweredRow = "00|0000|自动应答:业务处理成功|1";
// A forward whose body travels in its file: its text names no tags.
const std::string kFileForward = "001|||";

// Answered in the receiving bank's place, then forwarded to the bank under
// test, which answers it itself.
const KillCase kCredit001Kills[] = {
    // Answered in the receiving bank's place: killed before anything of it
    // is committed, the business is as if never received (the message is
    // in the receive log only) and nobody hears of it.
    KillCase{.name = "BeforeTheFirstCommit", .stopAt = "sql:INSERT INTO MESSAGE_RECORD:2", .sender = B1,
             .receiver = B2, .row = ""},
    KillCase{.name = "AfterTheRowsCommit", .stopAt = "commit:INSERT INTO CREDITINFO:1", .sender = B1,
             .receiver = B2, .row = kAnsweredRow, .senderGets = {kReceived, kAnswered}},
    KillCase{.name = "AfterTheAcknowledgementsPut", .stopAt = "sql:CREDITINFO SET:1", .sender = B1,
             .receiver = B2, .row = kAnsweredRow, .senderGets = {kReceived, kAnswered}, .nRepeats = 1},
    // The answer's unit of work: the row's update to "00" made, its outbox
    // row not written yet.
    KillCase{.name = "InTheAnswersUnit", .stopAt = "sql:INSERT INTO MSG_OUTBOX:3", .sender = B1,
             .receiver = B2, .row = kAnsweredRow, .senderGets = {kReceived, kAnswered}, .nRepeats = 1},
    KillCase{.name = "AfterTheAnswersCommit", .stopAt = "commit:INSERT INTO MSG_OUTBOX:3", .sender = B1,
             .receiver = B2, .row = kAnsweredRow, .senderGets = {kReceived, kAnswered}},
    KillCase{.name = "AfterTheAnswersPut", .stopAt = "sql:DELETE FROM MSG_OUTBOX:1", .sender = B1,
             .receiver = B2, .row = kAnsweredRow, .senderGets = {kReceived, kAnswered}, .nRepeats = 1},
    // Forwarded to the bank under test, which answers it itself: the
    // acknowledgement and the forward leave with one commit.
    KillCase{.name = "ForwardBeforeTheFirstCommit", .stopAt = "sql:INSERT INTO MSG_OUTBOX:3", .sender = B2,
             .receiver = B1, .row = ""},
    KillCase{.name = "ForwardAfterTheRowsCommit", .stopAt = "commit:INSERT INTO CREDITINFO:1", .sender = B2,
             .receiver = B1, .row = "01|||", .senderGets = {kReceived},
             .receiverGets = {ForwardLine("001", B2, B1)}},
    KillCase{.name = "ForwardAfterItsPut", .stopAt = "sql:DELETE FROM MSG_OUTBOX:1", .sender = B2,
             .receiver = B1, .row = "01|||", .senderGets = {kReceived},
             .receiverGets = {ForwardLine("001", B2, B1)}, .nRepeats = 2},
    // Its body in a file, the forward leaves with its own put after the
    // commit of its row (and the acknowledgement's): cut off before that
    // commit, neither leaves.
    KillCase{.name = "FileForwardBeforeItsCommit", .stopAt = "before-commit:INSERT INTO MSG_OUTBOX:3", .sender = B2,
             .receiver = B1, .bFile = true, .row = ""},
    KillCase{.name = "FileForwardAfterItsCommit", .stopAt = "commit:INSERT INTO MSG_OUTBOX:3", .sender = B2,
             .receiver = B1, .bFile = true, .row = "01|||", .senderGets = {kReceived},
             .receiverGets = {kFileForward}}};

INSTANTIATE_TEST_SUITE_P(Kill, Credit001KillTest,
                         ::testing::Combine(::testing::ValuesIn(kCredit001Kills),
                                            ::testing::Values(Cut::kKilled, Cut::kSessionEnded)),
                         [](const ::testing::TestParamInfo<std::tuple<KillCase, Cut>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Cut::kKilled ? "" : "_SessionEnded");
                         });

// A 001 whose receiver is killed after its business commit, and whose row
// the day end settles before the next receiver runs ("00"/1810 in the
// closed session, netting flag "00", the session moved on): the resume
// leaves the row as settled, tells no bank anything that contradicts it
// (each gets at most what it would have had without a kill, never the
// answer), and the netting counts the row once, in its recorded session.
struct SettledCase {
    const char* kill;                  // the case of kCredit001Kills
    std::vector<std::string> allowed;  // what the banks may hear, in order
};

void PrintTo(const SettledCase& c, std::ostream* os) { *os << c.kill; }

class SettledKillTest : public KillFixture, public ::testing::WithParamInterface<SettledCase> {};

TEST_P(SettledKillTest, ARowSettledMeanwhileIsLeftAsItIs)
{
    const SettledCase& s = GetParam();
    const KillCase& c = *std::find_if(std::begin(kCredit001Kills), std::end(kCredit001Kills),
                                      [&](const KillCase& k) { return std::string(k.name) == s.kill; });
    ASSERT_NO_FATAL_FAILURE(KillAtAndRestart(c.stopAt, TransferOf(c), [&] {
        Rows("UPDATE CREDITINFO SET PROCSTATE = '00', ERRCODE = '1810', ERRDESC = '日终默认成功', DNETNO = 1, "
             "NETSTATE = '00' WHERE SNDEQ = '123'; UPDATE SYSPARM SET PARMVALUE = '2' WHERE CODE = '004'");
    }));
    EXPECT_EQ("00|1810|日终默认成功|1|00",
              Rows("SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO, NETSTATE FROM CREDITINFO WHERE SNDEQ = '123'"));
    std::vector<std::string> heard;
    for (const char* queue : {kQueue01, kQueue02}) {
        std::vector<std::string> raw;
        for (const std::string& line : Distinct(queue, raw))
            heard.push_back(line);
    }
    std::vector<std::string> unexpected;
    std::copy_if(heard.begin(), heard.end(), std::back_inserter(unexpected), [&](const std::string& line) {
        return std::find(s.allowed.begin(), s.allowed.end(), line) == s.allowed.end();
    });
    EXPECT_EQ(std::vector<std::string>{}, unexpected);
    ExpectNothingLeft();
    Rows("CALL net_bank_transcode('20240102', 2, NULL, NULL)");
    EXPECT_EQ("0", Rows("SELECT COUNT(*) FROM BNETRESDET WHERE NETWRKDATE = '20240102' AND NETNO = 2 AND "
                        "TRANSCODE = '001' AND CNUM + DNUM > 0"));
}

INSTANTIATE_TEST_SUITE_P(Kill, SettledKillTest,
                         ::testing::Values(SettledCase{"AfterTheRowsCommit", {kReceived}},
                                           SettledCase{"AfterTheAcknowledgementsPut", {kReceived}},
                                           SettledCase{"ForwardAfterTheRowsCommit", {kReceived, ForwardLine("001", B2, B1)}}),
                         [](const ::testing::TestParamInfo<SettledCase>& info) { return std::string(info.param.kill); });

// Two receivers of one queue. One holds a 001's handling at a moment of it
// while its sibling is killed and started again as Warden would: the
// sibling takes none of the live receiver's work, and the handling ends
// once, sent once -- whether its receiver goes on, or is killed there and
// the sibling takes the handling over once its session is gone, or its
// session is ended there and the sibling takes the handling over before
// the holder goes on (which then logs no failure of it).
enum class Holder { kGoesOn, kKilled, kSessionEnded };

struct SiblingCase {
    const char* kill;  // the case of kCredit001Kills whose moment the holder stops at
    Holder holder;
    // Going on, the holder ends its handling as a run without a kill does:
    // as this case, killed after the row's commit, ends without repeats.
    const char* goesOnAs = "";
};

const char* HolderName(Holder h)
{
    return h == Holder::kGoesOn ? "ThenTheHolderGoesOn"
                                : (h == Holder::kKilled ? "ThenTheHolderKilled" : "ThenTheHoldersSessionEnded");
}

void PrintTo(const SiblingCase& c, std::ostream* os) { *os << c.kill << ", " << HolderName(c.holder); }

std::string SiblingName(const ::testing::TestParamInfo<SiblingCase>& info)
{
    return std::string(info.param.kill) + HolderName(info.param.holder);
}

class SiblingKillTest : public KillFixture, public ::testing::WithParamInterface<SiblingCase> {};

TEST_P(SiblingKillTest, AHandlingStaysWithItsLiveReceiver)
{
    const SiblingCase& s = GetParam();
    const auto named = [](const std::string& name) -> const KillCase& {
        return *std::find_if(std::begin(kCredit001Kills), std::end(kCredit001Kills),
                             [&](const KillCase& k) { return name == k.name; });
    };
    const KillCase& c = named(s.kill);
    const std::string queue = vorn::test::CentreWork::kRecvQueue;
    inbounder.stop();
    vorn::test::Env held = centre->env();
    held["LD_PRELOAD"] = vorn::test::binPath("libkillpoint.so");
    held["KILL_STOP_AT"] = c.stopAt;
    inbounder.start("Inbounder", {queue, "1"}, held, centre->path(), false);
    centre->put(queue, CreditText("001", c.sender, c.receiver));
    ASSERT_TRUE(vorn::test::waitFor([&] { return Stopped(inbounder.pid()); }, 60)) << TraceLog();

    vorn::test::BackgroundProcess sibling;
    const std::string connected = "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                  "application_name = 'Inbounder_2'";
    sibling.start("Inbounder", {queue, "2"}, centre->env(), centre->path(), false);
    ASSERT_TRUE(vorn::test::waitFor([&] { return Rows(connected) == "1"; }, 30));
    sibling.stop(SIGKILL);
    sibling.start("Inbounder", {queue, "2"}, centre->env(), centre->path(), false);
    // The sibling takes a message: it has looked at what is left.
    ASSERT_NO_FATAL_FAILURE(Feed({}));

    if (s.holder == Holder::kKilled) {
        inbounder.stop(SIGKILL);
    } else if (s.holder == Holder::kSessionEnded) {
        const std::string owner = Rows("SELECT DISTINCT OWNERNO FROM MSG_OUTBOX");
        ASSERT_NO_FATAL_FAILURE(EndSession("Inbounder_1"));
        ASSERT_TRUE(vorn::test::waitFor(
            [&] { return Rows("SELECT COUNT(*) FROM MSG_OUTBOX WHERE OWNERNO = " + owner) == "0"; }, 30))
            << TraceLog();
        ASSERT_EQ(0, kill(inbounder.pid(), SIGCONT));
        // The holder has gone past the handling: cut off by the loss it
        // leaves it to a resume (and finds it taken over), it ends as it
        // finds it taken over, or its answer finds the row answered.
        EXPECT_TRUE(vorn::test::waitFor(
            [&] {
                const std::string trace = centre->logText("Inbounder_1");
                return !inbounder.running() || trace.find("留待继续处理") != std::string::npos ||
                       trace.find("已另行处理") != std::string::npos;
            },
            30))
            << TraceLog();
    } else {
        ASSERT_EQ(0, kill(inbounder.pid(), SIGCONT));
    }
    EXPECT_TRUE(vorn::test::waitFor([&] { return Rows("SELECT COUNT(*) FROM MSG_OUTBOX") == "0"; }, 30))
        << TraceLog();
    // Killed, the holder's handling is finished as the next receiver of a
    // single one finishes it; its session ended, so too, with no failure
    // of it logged.
    if (s.holder == Holder::kKilled)
        ExpectCredit001FinishedOnce(c, c.nRepeats);
    else if (s.holder == Holder::kSessionEnded)
        ExpectCredit001FinishedOnce(c, std::nullopt);
    else
        ExpectCredit001FinishedOnce(named(s.goesOnAs), 0);
    EXPECT_EQ(std::string::npos, centre->logText("Inbounder_1").find("前记录待发报文失败")) << TraceLog();
    EXPECT_TRUE(sibling.running());
    sibling.stop();
}

INSTANTIATE_TEST_SUITE_P(Kill, SiblingKillTest,
                         ::testing::Values(SiblingCase{"BeforeTheFirstCommit", Holder::kGoesOn, "AfterTheRowsCommit"},
                                           SiblingCase{"AfterTheRowsCommit", Holder::kGoesOn, "AfterTheRowsCommit"},
                                           SiblingCase{"AfterTheAcknowledgementsPut", Holder::kGoesOn, "AfterTheRowsCommit"},
                                           SiblingCase{"InTheAnswersUnit", Holder::kGoesOn, "AfterTheRowsCommit"},
                                           SiblingCase{"AfterTheAnswersCommit", Holder::kGoesOn, "AfterTheRowsCommit"},
                                           SiblingCase{"ForwardBeforeTheFirstCommit", Holder::kGoesOn, "ForwardAfterTheRowsCommit"},
                                           SiblingCase{"ForwardAfterTheRowsCommit", Holder::kGoesOn, "ForwardAfterTheRowsCommit"},
                                           SiblingCase{"ForwardAfterItsPut", Holder::kGoesOn, "ForwardAfterTheRowsCommit"},
                                           SiblingCase{"AfterTheRowsCommit", Holder::kKilled},
                                           SiblingCase{"ForwardAfterItsPut", Holder::kKilled},
                                           // The answer's unit lost with the session: the
                                           // sibling answers, once; and the session ended
                                           // between units, where the holder's next
                                           // statement runs on a new session.
                                           SiblingCase{"InTheAnswersUnit", Holder::kSessionEnded},
                                           SiblingCase{"AfterTheRowsCommit", Holder::kSessionEnded}),
                         SiblingName);

// Every other type that commits its business before it sends, cut off
// (killed, or its session ended while it goes on) right after that commit
// (before its first message is staged) and, where a second message follows
// the first, once the first is out and recorded; the free-trade-zone and
// credit returns also between the answer's update and its staging.
struct TypeKillCase {
    const char* name = "";
    const char* stopAt = "";
    std::string setupSql{};   // the business the message names, where it needs one
    std::string text{};
    std::string rowSql{};     // the business row(s) as a run without a kill leaves them
    std::string rows{};
    QueueContents queues{};   // each bank's messages in identity, in order
    int nRepeats = 0;         // messages put again by the next receiver, killed
    std::string syslog{};     // the system-log rows a run without a kill writes
    std::string traced{};     // a trace line of the failure road, written once
    // Between the kill and the next start: SQL run (the day end settling
    // the row), and a bank's queue deleted, so a left message to it is
    // refused when put again.
    std::string meanwhileSql{};
    const char* goneQueue = nullptr;
};

void PrintTo(const TypeKillCase& c, std::ostream* os) { *os << c.name; }

class TypeKillTest : public KillFixture, public ::testing::WithParamInterface<std::tuple<TypeKillCase, Cut>> {};

// Killed, the next receiver finishes the handling; its session ended, the
// receiver itself does, once connected again. Either way the rows end as a
// run without a kill leaves them, each message goes out once in identity,
// and no failure of the loss is logged or told.
TEST_P(TypeKillTest, TheHandlingIsFinishedOnceByTheNextReceiver)
{
    const auto& [c, cut] = GetParam();
    if (!c.setupSql.empty())
        Rows(c.setupSql);
    const auto meanwhile = [&] {
        if (!c.meanwhileSql.empty())
            Rows(c.meanwhileSql);
        if (c.goneQueue != nullptr) {
            ASSERT_EQ(0, centre->mqadmin({"delete", "QMCENTRE", c.goneQueue}).exitCode);
        }
    };
    if (cut == Cut::kKilled) {
        ASSERT_NO_FATAL_FAILURE(KillAtAndRestart(c.stopAt, {c.text, ""}, meanwhile));
    } else {
        ASSERT_NO_FATAL_FAILURE(HoldAt(c.stopAt, {c.text, ""}));
        ASSERT_NO_FATAL_FAILURE(EndSession("Inbounder_1"));
        ASSERT_NO_FATAL_FAILURE(meanwhile());
        ASSERT_EQ(0, kill(inbounder.pid(), SIGCONT));
        Feed({});
        EXPECT_TRUE(InbounderRuns()) << TraceLog();
    }

    EXPECT_EQ(c.rows, Rows(c.rowSql));
    size_t nRepeats = 0;
    const QueueContents got = DistinctByQueue(&nRepeats);
    EXPECT_EQ(c.queues, got);
    // Killed at a commit, before the next put, nothing is put twice; killed
    // after a put, before its record, that message alone is.
    if (cut == Cut::kKilled) {
        EXPECT_EQ(static_cast<size_t>(c.nRepeats), nRepeats);
    }
    ExpectNothingLeft(c.syslog);
    if (!c.traced.empty()) {
        const std::string trace = TraceLog();
        const size_t at = trace.find(c.traced);
        EXPECT_NE(std::string::npos, at) << trace;
        if (at != std::string::npos) {
            EXPECT_EQ(std::string::npos, trace.find(c.traced, at + 1)) << trace;
        }
    }
}

std::string TypeKillName(const ::testing::TestParamInfo<std::tuple<TypeKillCase, Cut>>& info)
{
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Cut::kKilled ? "" : "_SessionEnded");
}

// The moment the answer's row is written, after the answer's update of
// the business row (a handling's rows: itself, the acknowledgement, the
// answer).
constexpr const char* kAtTheAnswersStaging = "sql:INSERT INTO MSG_OUTBOX:3";
// The moment between the first message (out, recorded, its row marked out
// with the second's unit of work) and the second.
constexpr const char* kAfterTheFirstMessage = "commit:SET PUTFAILED='0':1";
// The moment after the first message's put, before its row is marked out.
constexpr const char* kAfterTheFirstPut = "sql:SET PUTFAILED='0':1";
// The free-trade-zone credits' row commits with their first message.
constexpr const char* kAfterTheFtRowsCommit = "commit:INSERT INTO FTCREDITREMITINFO:1";
// The bank under test's queue names no queue: a forward to it is committed,
// its put fails.
const std::string kForwardFails = "UPDATE BNKINFO SET QUENAME = 'NOSUCHQUEUE' WHERE BNKNO = '" + B1 + "';";
// The moment right after the failed put is on record, before the failure
// road has done anything.
constexpr const char* kAfterTheFailedPut = "commit:SET PUTFAILED='1':1";
const std::string kForwardFailedLog = "1099|[" + B2 + "][" + kSeq32 + "]转发报文至接收行出错";
// The day end's default for a row left received, made while no receiver
// runs: "00"/1810 in the closed session 1, netted, the session moved on.
std::string Settled(const std::string& table)
{
    return "UPDATE " + table + " SET PROCSTATE = '00', ERRCODE = '1810', ERRDESC = '日终默认成功', DNETNO = 1, "
           "NETSTATE = '00' WHERE SNDEQ = '123'; UPDATE SYSPARM SET PARMVALUE = '2' WHERE CODE = '004'";
}
const std::string kSettledRow = "00|1810|日终默认成功|1|00";
const std::string kCreditNetRow =
    "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO, NETSTATE FROM CREDITINFO WHERE SNDEQ = '123'";
const std::string kFtNetRow = "SELECT TRANSCODE, PROCSTATE, ERRCODE, ERRDESC, DNETNO, NETSTATE FROM FTCREDITREMITINFO";
// SQL that makes the inserts of `table` whose row meets `condition` fail (a
// trigger raising an error): a database error that is no loss.
std::string InsertsFail(const std::string& table, const std::string& condition)
{
    return "CREATE FUNCTION no_insert() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF " + condition +
           " THEN RAISE EXCEPTION 'no insert'; END IF; RETURN NEW; END $$; CREATE TRIGGER no_insert BEFORE INSERT ON " +
           table + " FOR EACH ROW EXECUTE FUNCTION no_insert();";
}
// No automatic answer for a type: its only message is the acknowledgement.
std::string NoAnswer(const std::string& type)
{
    return "UPDATE AUTOREPLY_SET SET REPLYFLAG = 'N' WHERE TRANSCODE = '" + type + "';";
}
// The moment after the commit of the acknowledgement that follows the
// free-trade-zone row's commit (the handling's row is the first insert).
constexpr const char* kAfterTheFtAcknowledgementsCommit = "commit:INSERT INTO MSG_OUTBOX:2";

const TypeKillCase kTypeKills[] = {
        // The debit to another bank, answered in its place.
        TypeKillCase{.name = "Debit002AfterTheRowsCommit", .stopAt = "commit:INSERT INTO DEBITINFO:1",
                     .text = DebitText("002", B1, B2), .rowSql = kDebitRow, .rows = kAnsweredAt1,
                     .queues = {{kQueue01, {k009Received, "009|" + B2 + "|0000|" + kAutoOk}}}},
        TypeKillCase{.name = "Debit002BeforeTheAnswer", .stopAt = kAfterTheFirstMessage,
                     .text = DebitText("002", B1, B2), .rowSql = kDebitRow, .rows = kAnsweredAt1,
                     .queues = {{kQueue01, {k009Received, "009|" + B2 + "|0000|" + kAutoOk}}}},
        // The debit to the bank under test, forwarded to it: the
        // acknowledgement and the forward leave with one commit, and the
        // kill comes once the handling's rows are gone.
        TypeKillCase{.name = "Debit002BeforeTheForward", .stopAt = "commit:DELETE FROM MSG_OUTBOX:1",
                     .text = DebitText("002", B2, B1), .rowSql = kDebitRow, .rows = "01|||",
                     .queues = {{kQueue01, {ForwardLine("002", B2, B1)}}, {kQueue02, {k009Received}}}},
        TypeKillCase{.name = "Cheque004AfterTheRowsCommit", .stopAt = "commit:INSERT INTO DSF_CHECK:1",
                     .text = DebitText("004", B1, B2), .rowSql = kChequeRow, .rows = "00|0000|" + kAutoOk,
                     .queues = {{kQueue01, {k009Received, "009|" + B2 + "|0000|" + kAutoOk}}}},
        TypeKillCase{.name = "Cheque004BeforeTheAnswer", .stopAt = kAfterTheFirstMessage,
                     .text = DebitText("004", B1, B2), .rowSql = kChequeRow, .rows = "00|0000|" + kAutoOk,
                     .queues = {{kQueue01, {k009Received, "009|" + B2 + "|0000|" + kAutoOk}}}},
        // The free-trade-zone debit, on its sender's inquiry.
        TypeKillCase{.name = "Debit012AfterTheRowsCommit", .stopAt = "commit:INSERT INTO FTDEBITINFO:1",
                     .setupSql = "INSERT INTO ACTINQINFO (WRKDATE, SNODENO, SNDEQ, BANKCODE, ACCOUNT, PROCSTATE) "
                                 "VALUES ('20240102', '" + B2 + "', '123', '" + B3 + "', '6222000011112222', '0');",
                     .text = DebitText("012", B2, B3),
                     .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC FROM FTDEBITINFO WHERE SNDEQ = '123'",
                     .rows = "00|0000|" + kAutoOk,
                     .queues = {{kQueue02, {k099Received, "099|" + B3 + "|0000|" + kAutoOk}}}},
        // The bank under test returns a credit it received.
        TypeKillCase{.name = "Return003AfterTheRowsCommit", .stopAt = "commit:INSERT INTO CREDITBACKINFO:1",
                     .setupSql = kReturnedCredit, .text = CreditText("003", B1, B2), .rowSql = kReturnRow,
                     .rows = kAnsweredAt1,
                     .queues = {{kQueue01, {k009Received, ReceiptLine("009", B2, "0000", kAutoOk)}}}},
        TypeKillCase{.name = "Return003BeforeTheAnswer", .stopAt = kAfterTheFirstMessage,
                     .setupSql = kReturnedCredit, .text = CreditText("003", B1, B2), .rowSql = kReturnRow,
                     .rows = kAnsweredAt1,
                     .queues = {{kQueue01, {k009Received, ReceiptLine("009", B2, "0000", kAutoOk)}}}},
        TypeKillCase{.name = "Return013AfterTheRowsCommit", .stopAt = "commit:INSERT INTO FTCREDITBACKINFO:1",
                     .setupSql = kReturnedFtCredit, .text = CreditText("013", B1, B2),
                     .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC FROM FTCREDITBACKINFO",
                     .rows = "00|0000|" + kAutoOk,
                     .queues = {{kQueue01, {k099Received, ReceiptLine("099", B2, "0000", kAutoOk)}}}},
        // The answer's update to "00" commits with the answer's staging:
        // cut off between the two, the row still reads received, and the
        // answer comes once.
        TypeKillCase{.name = "Return003BetweenTheAnswersUpdateAndItsStaging", .stopAt = kAtTheAnswersStaging,
                     .setupSql = kReturnedCredit, .text = CreditText("003", B1, B2), .rowSql = kReturnRow,
                     .rows = kAnsweredAt1,
                     .queues = {{kQueue01, {k009Received, ReceiptLine("009", B2, "0000", kAutoOk)}}},
                     .nRepeats = 1},
        TypeKillCase{.name = "Return013BetweenTheAnswersUpdateAndItsStaging", .stopAt = kAtTheAnswersStaging,
                     .setupSql = kReturnedFtCredit, .text = CreditText("013", B1, B2),
                     .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC FROM FTCREDITBACKINFO",
                     .rows = "00|0000|" + kAutoOk,
                     .queues = {{kQueue01, {k099Received, ReceiptLine("099", B2, "0000", kAutoOk)}}},
                     .nRepeats = 1},
        // A forward committed whose put failed: the return's mark "11"
        // commits with the failure receipt that announces it. Cut off
        // between the two, the next run follows the failure road again.
        TypeKillCase{.name = "Return003BetweenTheMarkAndTheFailureReceipt", .stopAt = "sql:INSERT INTO MSG_OUTBOX:4",
                     .setupSql = kForwardFails, .text = CreditText("003", B2, B1), .rowSql = kReturnRow,
                     .rows = "11|||",
                     .queues = {{kQueue02, {k009Received, ReceiptLine("009", C, "1099", "发送失败")}}},
                     .nRepeats = 1},
        // The bank under test returns a cross-border credit it received.
        TypeKillCase{.name = "Return033AfterTheRowsCommit", .stopAt = "commit:INSERT INTO FTCREDITBACKINFO:1",
                     .setupSql = CrossCredit("031", B2, B1), .text = CrossText("033", B1, B2),
                     .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM FTCREDITBACKINFO",
                     .rows = kAnsweredAt1,
                     .queues = {{kQueue01, {k099Received, ReceiptLine("099", B2, "0000", kAutoOk)}}}},
        // The second bank reverses its debit: forwarded, then the receipt.
        TypeKillCase{.name = "Reversal006AfterTheRowsCommit", .stopAt = "commit:INSERT INTO CCANDET:1",
                     .setupSql = ReversedDebit("DEBITINFO", "", ""), .text = DebitText("006", B2, B1),
                     .rowSql = ReversalRows("DEBITINFO", "CCANDET"), .rows = "12\n00",
                     .queues = {{kQueue01, {"006|" + B2 + "||00000000000000000000000000000321"}},
                                {kQueue02, {"009|" + C + "|0005|冲正成功"}}}},
        TypeKillCase{.name = "Reversal006BeforeTheReceipt", .stopAt = kAfterTheFirstMessage,
                     .setupSql = ReversedDebit("DEBITINFO", "", ""), .text = DebitText("006", B2, B1),
                     .rowSql = ReversalRows("DEBITINFO", "CCANDET"), .rows = "12\n00",
                     .queues = {{kQueue01, {"006|" + B2 + "||00000000000000000000000000000321"}},
                                {kQueue02, {"009|" + C + "|0005|冲正成功"}}}},
        // The reversal's forward is only logged when its put fails; the
        // receipt follows as ever.
        TypeKillCase{.name = "Reversal006AfterTheForwardsFailedPut", .stopAt = kAfterTheFailedPut,
                     .setupSql = ReversedDebit("DEBITINFO", "", "") + kForwardFails,
                     .text = DebitText("006", B2, B1), .rowSql = ReversalRows("DEBITINFO", "CCANDET"),
                     .rows = "12\n00", .queues = {{kQueue02, {"009|" + C + "|0005|冲正成功"}}},
                     .traced = "][NOSUCHQUEUE]出错["},
        TypeKillCase{.name = "Reversal016AfterTheRowsCommit", .stopAt = "commit:INSERT INTO FTCCANDET:1",
                     .setupSql = ReversedDebit("FTDEBITINFO", ", TRANSCODE", ", '012'"),
                     .text = DebitText("016", B2, B1), .rowSql = ReversalRows("FTDEBITINFO", "FTCCANDET"),
                     .rows = "12\n00",
                     .queues = {{kQueue01, {"016|" + B2 + "||00000000000000000000000000000321"}},
                                {kQueue02, {"099|" + C + "|0005|冲正成功"}}}},
        // The credit remittance commits its row with its acknowledgement.
        TypeKillCase{.name = "Remit007AfterTheRowsCommit", .stopAt = "commit:INSERT INTO CREDITREMITINFO:1",
                     .text = CreditText("007", B1, B2), .rowSql = kRemitRow, .rows = kAnsweredAt1,
                     .queues = {{kQueue01, {k009Received, ReceiptLine("009", B2, "0000", kAutoOk)}}}},
        TypeKillCase{.name = "Remit007AfterTheAcknowledgementsPut", .stopAt = kAfterTheFirstPut,
                     .text = CreditText("007", B1, B2), .rowSql = kRemitRow, .rows = kAnsweredAt1,
                     .queues = {{kQueue01, {k009Received, ReceiptLine("009", B2, "0000", kAutoOk)}}},
                     .nRepeats = 1},
        TypeKillCase{.name = "Remit007BeforeTheForward", .stopAt = "commit:INSERT INTO CREDITREMITINFO:1",
                     .text = CreditText("007", B2, B1), .rowSql = kRemitRow, .rows = "01|||",
                     .queues = {{kQueue01, {ForwardLine("007", B2, B1)}}, {kQueue02, {k009Received}}}},
        // A forward committed whose put failed is no forward sent: the
        // next receiver finishes the failure road, the row "11" and the
        // failure receipt once, as a run without a kill leaves them.
        TypeKillCase{.name = "Credit001AfterTheForwardsFailedPut", .stopAt = kAfterTheFailedPut,
                     .setupSql = kForwardFails, .text = CreditText("001", B2, B1),
                     .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM CREDITINFO WHERE SNDEQ = '123'",
                     .rows = "11|1099|发送失败|",
                     .queues = {{kQueue02, {k009Received, ReceiptLine("009", C, "1099", "转发报文至接收行出错")}}},
                     .syslog = kForwardFailedLog},
        TypeKillCase{.name = "Credit001AfterTheFailureReceiptsPut", .stopAt = "sql:DELETE FROM MSG_OUTBOX:1",
                     .setupSql = kForwardFails, .text = CreditText("001", B2, B1),
                     .rowSql = "SELECT PROCSTATE, ERRCODE, ERRDESC, DNETNO FROM CREDITINFO WHERE SNDEQ = '123'",
                     .rows = "11|1099|发送失败|",
                     .queues = {{kQueue02, {k009Received, ReceiptLine("009", C, "1099", "转发报文至接收行出错")}}},
                     .nRepeats = 1, .syslog = kForwardFailedLog},
        TypeKillCase{.name = "Remit007AfterTheForwardsFailedPut", .stopAt = kAfterTheFailedPut,
                     .setupSql = kForwardFails, .text = CreditText("007", B2, B1), .rowSql = kRemitRow,
                     .rows = "11|1099|发送失败|",
                     .queues = {{kQueue02, {k009Received, ReceiptLine("009", C, "1099", "转发报文至接收行出错")}}},
                     .syslog = kForwardFailedLog},
        TypeKillCase{.name = "Credit017AfterTheForwardsFailedPut", .stopAt = kAfterTheFailedPut,
                     .setupSql = kForwardFails, .text = CreditText("017", B2, B1), .rowSql = kFtRow,
                     .rows = "017|11|1099|发送失败|0",
                     .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "转发报文至接收行出错")}}},
                     .syslog = kForwardFailedLog},
        // The free-trade-zone and cross-border credits answer or forward
        // before their acknowledgement: the row commits with that first
        // message, and a kill after its put repeats it.
        TypeKillCase{.name = "Credit011AfterTheRowsCommit", .stopAt = kAfterTheFtRowsCommit,
                     .text = CreditText("011", B1, B2),
                     .rowSql = kFtRow, .rows = "011|00|0000|" + kAutoOk + "|1",
                     .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), k099Received}}}},
        TypeKillCase{.name = "Credit011AfterTheAnswersPut", .stopAt = kAfterTheFirstPut,
                     .text = CreditText("011", B1, B2),
                     .rowSql = kFtRow, .rows = "011|00|0000|" + kAutoOk + "|1",
                     .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), k099Received}}},
                     .nRepeats = 1},
        TypeKillCase{.name = "Credit017AfterTheRowsCommit", .stopAt = kAfterTheFtRowsCommit,
                     .text = CreditText("017", B2, B1),
                     .rowSql = kFtRow, .rows = "017|01|||0",
                     .queues = {{kQueue01, {ForwardLine("017", B2, B1)}}, {kQueue02, {k099Received}}}},
        TypeKillCase{.name = "Credit017AfterTheForwardsPut", .stopAt = kAfterTheFirstPut,
                     .text = CreditText("017", B2, B1),
                     .rowSql = kFtRow, .rows = "017|01|||0",
                     .queues = {{kQueue01, {ForwardLine("017", B2, B1)}}, {kQueue02, {k099Received}}},
                     .nRepeats = 1},
        TypeKillCase{.name = "Cross031AfterTheRowsCommit", .stopAt = kAfterTheFtRowsCommit,
                     .text = CrossText("031", B1, B2),
                     .rowSql = kFtRow, .rows = "031|00|0000|" + kAutoOk + "|1",
                     .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), k099Received}}}},
        TypeKillCase{.name = "Cross031AfterTheAnswersPut", .stopAt = kAfterTheFirstPut,
                     .text = CrossText("031", B1, B2),
                     .rowSql = kFtRow, .rows = "031|00|0000|" + kAutoOk + "|1",
                     .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", kAutoOk), k099Received}}},
                     .nRepeats = 1},
        TypeKillCase{.name = "Cross037AfterTheRowsCommit", .stopAt = kAfterTheFtRowsCommit,
                     .text = CrossText("037", B2, B1),
                     .rowSql = kFtRow, .rows = "037|01|||0",
                     .queues = {{kQueue01, {ForwardLine("037", B2, B1)}}, {kQueue02, {k099Received}}}},
        TypeKillCase{.name = "Cross037AfterTheForwardsPut", .stopAt = kAfterTheFirstPut,
                     .text = CrossText("037", B2, B1),
                     .rowSql = kFtRow, .rows = "037|01|||0",
                     .queues = {{kQueue01, {ForwardLine("037", B2, B1)}}, {kQueue02, {k099Received}}},
                     .nRepeats = 1},
        // The service handlers that commit their own rows before they
        // answer or forward: the login and the logout leave the bank as a
        // run without a kill does, answered once.
        TypeKillCase{.name = "Login501AfterTheLoginsCommit", .stopAt = "commit:BNKINFO SET:1",
                     .setupSql = "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B1 + "';",
                     .text = ServiceText("501", B1, C), .rowSql = kLoginRow, .rows = "00",
                     .queues = {{kQueue01, {"502|" + B1 + "|0000|20240101|1"}}}},
        TypeKillCase{.name = "Logout503AfterTheLogoutsCommit", .stopAt = "commit:BNKINFO SET:1",
                     .text = ServiceText("503", B1, C), .rowSql = kLoginRow, .rows = "01",
                     .queues = {{kQueue01, {"504|" + B1 + "|0000"}}}},
        TypeKillCase{.name = "AccountInquiry101AfterTheRowsCommit", .stopAt = "commit:INSERT INTO ACTINQINFO:1",
                     .text = ServiceText("101", B1, C, {{"RBN", B1}}),
                     .rowSql = "SELECT SNODENO, SNDEQ, BANKCODE, PROCSTATE FROM ACTINQINFO",
                     .rows = B1 + "|1|" + B1 + "|0",
                     .queues = {{kQueue01, {"102|0|" + B1 + "|1|测试企业一"}}}},
        TypeKillCase{.name = "Reply202AfterTheRowsCommit", .stopAt = "commit:INSERT INTO ANSBOOK:1",
                     .setupSql = kInquiryBooked, .text = ServiceText("202", B2, B1), .rowSql = kInquiryRows,
                     .rows = "A|" + B2 + "|" + B1 + "|1|已查复\nI|" + B1 + "|1|" + B2 + "|0",
                     .queues = {{kQueue01, {"202|" + B2 + "|" + B1 + "|已查复"}}}},
        // The inquiry the centre answers in the queried bank's place: its
        // reply, on record, is read back and sent, not written again.
        TypeKillCase{.name = "Inquiry201AfterTheRepliesCommit", .stopAt = "commit:INSERT INTO ANSBOOK:1",
                     .text = ServiceText("201", B1, B2), .rowSql = kInquiryRows,
                     .rows = "A|" + C + "|" + B1 + "|1|自动应答:查询已受理\nI|" + B1 + "|1|" + B2 + "|0",
                     .queues = {{kQueue01, {"202|" + B2 + "|" + B1 + "|自动应答:查询已受理"}}}},
        TypeKillCase{.name = "FreeFormat209AfterTheRowsCommit", .stopAt = "commit:INSERT INTO FREEINFO:1",
                     .text = ServiceText("209", B1, B2), .rowSql = kFreeRow, .rows = B1 + "|1|" + B2 + "|0",
                     .queues = {{kQueue02, {"209|" + B1}}}},
        TypeKillCase{.name = "Receipt999AfterTheSettlementsCommit", .stopAt = "commit:FREEINFO SET:1",
                     .setupSql = kNoticeSent,
                     .text = ServiceText("999", B1, B2), .rowSql = kFreeRow, .rows = B2 + "|1|" + B1 + "|1",
                     .queues = {{kQueue02, {"999|209|" + B2 + "|0000|"}}}},
        // The second bank's receipt for a credit the bank under test sent
        // it: settled, then passed on.
        TypeKillCase{.name = "Receipt009AfterTheSettlementsCommit", .stopAt = "commit:CREDITINFO SET:1",
                     .setupSql = kCreditSent, .text = DebitText("009", B2, B1, {{"02B", "001"}}),
                     .rowSql = kSettledCreditRow,
                     .rows = "00|789|0000|处理成功|1",
                     .queues = {{kQueue01, {"009|" + B2 + "|0000|处理成功"}}}},
        // The free-trade-zone receipt for a cross-border credit the bank
        // under test sent: settled, then passed on.
        TypeKillCase{.name = "Receipt099AfterTheSettlementsCommit", .stopAt = "commit:FTCREDITREMITINFO SET:1",
                     .setupSql = kCrossSent,
                     .text = CrossText("099", B2, B1, {{"02B", "031"}}), .rowSql = kFtRow, .rows = "031|00|||1",
                     .queues = {{kQueue01, {ReceiptLine("099", B2, "0000", "处理成功")}}}},
        // Its pass-on whose put failed: only a system-log row.
        TypeKillCase{.name = "Receipt009AfterThePassOnsFailedPut", .stopAt = kAfterTheFailedPut,
                     .setupSql = kCreditSent + kForwardFails, .text = DebitText("009", B2, B1, {{"02B", "001"}}),
                     .rowSql = kSettledCreditRow,
                     .rows = "00|789|0000|处理成功|1",
                     .syslog = "1099|[" + B2 + "][00000000000000000000000000000789]转发报文至接收行出错"}};

INSTANTIATE_TEST_SUITE_P(Kill, TypeKillTest,
                         ::testing::Combine(::testing::ValuesIn(kTypeKills),
                                            ::testing::Values(Cut::kKilled, Cut::kSessionEnded)),
                         TypeKillName);

// The failure roads of a resume over a row the day end settled while no
// receiver ran, each beside its control without the day end: the row keeps
// its state, code and session, the sender is told nothing that contradicts
// it (no failure receipt), no failure is logged, and each message goes out
// once under its identity.
const TypeKillCase kSettledKills[] = {
        // A forward committed whose put failed, killed once that is on
        // record (its control: Kill/TypeKillTest.*AfterTheForwardsFailedPut).
        TypeKillCase{.name = "Credit001AfterTheForwardsFailedPut", .stopAt = kAfterTheFailedPut,
                     .setupSql = kForwardFails, .text = CreditText("001", B2, B1), .rowSql = kCreditNetRow,
                     .rows = kSettledRow, .queues = {{kQueue02, {k009Received}}},
                     .meanwhileSql = Settled("CREDITINFO")},
        TypeKillCase{.name = "Credit017AfterTheForwardsFailedPut", .stopAt = kAfterTheFailedPut,
                     .setupSql = kForwardFails, .text = CreditText("017", B2, B1), .rowSql = kFtNetRow,
                     .rows = "017|" + kSettledRow, .meanwhileSql = Settled("FTCREDITREMITINFO")},
        // A forward committed and not out when killed, its receiving bank's
        // queue deleted before the restart: put again, it is refused.
        TypeKillCase{.name = "Credit001ALeftForwardRefusedControl", .stopAt = "commit:INSERT INTO CREDITINFO:1",
                     .text = CreditText("001", B2, B1), .rowSql = kCreditNetRow, .rows = "11|1099|发送失败||01",
                     .queues = {{kQueue02, {k009Received, ReceiptLine("009", C, "1099", "转发报文至接收行出错")}}},
                     .syslog = kForwardFailedLog, .goneQueue = kQueue01},
        TypeKillCase{.name = "Credit001ALeftForwardRefused", .stopAt = "commit:INSERT INTO CREDITINFO:1",
                     .text = CreditText("001", B2, B1), .rowSql = kCreditNetRow, .rows = kSettledRow,
                     .queues = {{kQueue02, {k009Received}}}, .meanwhileSql = Settled("CREDITINFO"),
                     .goneQueue = kQueue01},
        TypeKillCase{.name = "Credit017ALeftForwardRefusedControl", .stopAt = kAfterTheFtRowsCommit,
                     .text = CreditText("017", B2, B1), .rowSql = kFtNetRow, .rows = "017|11|1099|发送失败|0|01",
                     .queues = {{kQueue02, {ReceiptLine("099", C, "1099", "转发报文至接收行出错")}}},
                     .syslog = kForwardFailedLog, .goneQueue = kQueue01},
        TypeKillCase{.name = "Credit017ALeftForwardRefused", .stopAt = kAfterTheFtRowsCommit,
                     .text = CreditText("017", B2, B1), .rowSql = kFtNetRow, .rows = "017|" + kSettledRow,
                     .meanwhileSql = Settled("FTCREDITREMITINFO"), .goneQueue = kQueue01},
        // Answered first, acknowledged after: with no automatic answer the
        // acknowledgement is the only message, killed once it is committed.
        TypeKillCase{.name = "Credit011AfterTheAcknowledgementsCommitControl",
                     .stopAt = kAfterTheFtAcknowledgementsCommit, .setupSql = NoAnswer("011"),
                     .text = CreditText("011", B1, B2), .rowSql = kFtNetRow, .rows = "011|01|||0|01",
                     .queues = {{kQueue01, {k099Received}}}},
        TypeKillCase{.name = "Credit011AfterTheAcknowledgementsCommit", .stopAt = kAfterTheFtAcknowledgementsCommit,
                     .setupSql = NoAnswer("011"), .text = CreditText("011", B1, B2), .rowSql = kFtNetRow,
                     .rows = "011|" + kSettledRow, .queues = {{kQueue01, {k099Received}}},
                     .meanwhileSql = Settled("FTCREDITREMITINFO")},
        TypeKillCase{.name = "Cross031AfterTheAcknowledgementsCommitControl",
                     .stopAt = kAfterTheFtAcknowledgementsCommit, .setupSql = NoAnswer("031"),
                     .text = CrossText("031", B1, B2), .rowSql = kFtNetRow, .rows = "031|01|||0|01",
                     .queues = {{kQueue01, {k099Received}}}},
        TypeKillCase{.name = "Cross031AfterTheAcknowledgementsCommit", .stopAt = kAfterTheFtAcknowledgementsCommit,
                     .setupSql = NoAnswer("031"), .text = CrossText("031", B1, B2), .rowSql = kFtNetRow,
                     .rows = "031|" + kSettledRow, .queues = {{kQueue01, {k099Received}}},
                     .meanwhileSql = Settled("FTCREDITREMITINFO")}};

// (Killed only: the day end settles the row, or the queue goes, while no
// receiver runs.)
INSTANTIATE_TEST_SUITE_P(SettledKill, TypeKillTest,
                         ::testing::Combine(::testing::ValuesIn(kSettledKills), ::testing::Values(Cut::kKilled)),
                         TypeKillName);

// A database error that is no loss keeps its failure road: the session
// ended between units of work (the statement that meets it is run again on
// a new connection, and costs nothing), then a row of the business's unit
// refused by the database. The sender is told the failure, it is logged,
// and the receiver goes on -- where the same statement meeting a loss in
// that unit takes the loss road (StatementKillTest).
const TypeKillCase kLossControls[] = {
    TypeKillCase{.name = "Credit011ANatureRowRefusedIsAFailureControl", .stopAt = "stmt:14",
                 .setupSql = InsertsFail("FTTRANSTYPELST", "NEW.FLOWNO = 2"),
                 .text = CreditText("011", B1, B2, {{"72C", kTwoNatures}}), .rowSql = kFtRowAndNatures, .rows = "",
                 .queues = {{kQueue01, {ReceiptLine("099", C, "1601", "插入自贸区交易性质明细表失败")}}},
                 .syslog = "-001|[" + B1 + "][123]插入自贸区交易性质明细表失败"},
    TypeKillCase{.name = "Cross031ItsParticularsRefusedIsAFailureControl", .stopAt = "stmt:14",
                 .setupSql = InsertsFail("KJTRANSTYPELST", "true"), .text = CrossText("031", B1, B2),
                 .rowSql = kFtRowAndParticulars, .rows = "",
                 .queues = {{kQueue01, {ReceiptLine("099", C, "1601", "插入跨境交易附加域明细表失败")}}},
                 .syslog = "-001|[" + B1 + "][123]插入跨境交易附加域明细表失败"}};

INSTANTIATE_TEST_SUITE_P(LossControl, TypeKillTest,
                         ::testing::Combine(::testing::ValuesIn(kLossControls), ::testing::Values(Cut::kSessionEnded)),
                         TypeKillName);

// A left forward whose put is refused again (its receiving bank's queue is
// gone) takes the failure road a refused put takes without a kill, and
// holds back no other left handling: the next receiver finishes it and an
// unrelated transfer another receiver left after its row's commit, both
// before it takes the message that waits on the queue.
TEST_F(KillFixture, ARefusedLeftPutTakesTheFailureRoadAndHoldsNothingBack)
{
    const std::string queue = vorn::test::CentreWork::kRecvQueue;
    const auto seq = [](int n) { return std::string(29, '0') + std::to_string(n); };
    const auto heldAt = [&](vorn::test::BackgroundProcess& p, const char* stopAt, const std::string& num,
                            const std::string& text) {
        vorn::test::Env env = centre->env();
        env["LD_PRELOAD"] = vorn::test::binPath("libkillpoint.so");
        env["KILL_STOP_AT"] = stopAt;
        p.start("Inbounder", {queue, num}, env, centre->path(), false);
        centre->put(queue, text);
        ASSERT_TRUE(vorn::test::waitFor([&] { return Stopped(p.pid()); }, 60)) << TraceLog();
    };
    inbounder.stop();
    vorn::test::BackgroundProcess other;
    // The forward of 123 committed, not put, and so the transfer 124.
    ASSERT_NO_FATAL_FAILURE(heldAt(inbounder, "commit:INSERT INTO CREDITINFO:1", "1", CreditText("001", B2, B1)));
    ASSERT_NO_FATAL_FAILURE(
        heldAt(other, "commit:INSERT INTO CREDITINFO:1", "2", CreditText("001", B2, B3, {{"CLZ", seq(124)}})));
    inbounder.stop(SIGKILL);
    other.stop(SIGKILL);
    ASSERT_TRUE(vorn::test::waitFor(
        [&] { return Rows("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                         "application_name LIKE 'Inbounder%'") == "0";
        },
        30));
    ASSERT_EQ(0, centre->mqadmin({"delete", "QMCENTRE", kQueue01}).exitCode);
    centre->put(queue, CreditText("001", B2, B3, {{"CLZ", seq(125)}}));

    inbounder.start("Inbounder", {queue, "1"}, centre->env(), centre->path(), false);
    ASSERT_TRUE(vorn::test::waitFor([&] { return Rows("SELECT COUNT(*) FROM CREDITINFO") == "3"; }, 30));
    ASSERT_NO_FATAL_FAILURE(Feed({}));
    EXPECT_EQ("123|11|1099|发送失败\n124|01||\n125|01||",
              Rows("SELECT SNDEQ, PROCSTATE, ERRCODE, ERRDESC FROM CREDITINFO ORDER BY SNDEQ"));
    std::vector<std::string> raw02, raw03;
    // The messages left go first, then the handlings resume.
    EXPECT_EQ((std::vector<std::string>{kReceived, kReceived, ReceiptLine("009", C, "1099", "转发报文至接收行出错"),
                                        kReceived}),
              Distinct(kQueue02, raw02));
    EXPECT_EQ((std::vector<std::string>{"001|" + B2 + "|" + B3 + "|" + seq(124), "001|" + B2 + "|" + B3 + "|" + seq(125)}),
              Distinct(kQueue03, raw03));
    EXPECT_EQ(6u, raw02.size() + raw03.size());
    ExpectNothingLeft(kForwardFailedLog);
    // The left work came first, the waiting message after it.
    const std::string trace = TraceLog();
    const size_t left = trace.find("上次处理中断,待发报文[4]笔,待完成报文[2]笔");
    const size_t next = trace.find(":CLZ:" + seq(125));
    EXPECT_NE(std::string::npos, left) << trace;
    EXPECT_LT(left, next) << trace;
    EXPECT_TRUE(InbounderRuns());
}

// A left forward's row is read from outside: one whose FILEPATH names a
// file no message may carry (here outside the message and body folders,
// with another bank's bytes) is refused, never read -- the put refused,
// the failure road taken as for any refused left put -- and the receiver
// goes on.
TEST_F(KillFixture, ALeftPutWhoseFileLiesOutsideItsFoldersIsRefusedNotRead)
{
    const KillCase c{.name = "FileForwardAfterItsCommit", .stopAt = "commit:INSERT INTO MSG_OUTBOX:3",
                     .sender = B2, .receiver = B1, .bFile = true, .row = "11|1099|发送失败"};
    const std::string outside = centre->file("outside.mbd");
    ASSERT_NO_FATAL_FAILURE(KillAtAndRestart(c.stopAt, TransferOf(c), [&] {
        vorn::test::writeFile(outside, "another bank's business");
        EXPECT_EQ("1", Rows("WITH u AS (UPDATE MSG_OUTBOX SET FILEPATH = '" + outside +
                            "' WHERE FILEPATH IS NOT NULL RETURNING 1) SELECT COUNT(*) FROM u"));
    }));
    EXPECT_EQ(c.row, Rows("SELECT PROCSTATE, ERRCODE, ERRDESC FROM CREDITINFO WHERE SNDEQ = '123'"));
    std::vector<std::string> raw01, raw02;
    EXPECT_EQ(std::vector<std::string>{}, Distinct(kQueue01, raw01));
    EXPECT_EQ((std::vector<std::string>{kReceived, ReceiptLine("009", C, "1099", "转发报文至接收行出错")}),
              Distinct(kQueue02, raw02));
    ExpectNothingLeft(kForwardFailedLog);
    EXPECT_NE(std::string::npos, TraceLog().find("不是报文目录中的文件")) << TraceLog();
    EXPECT_TRUE(InbounderRuns());
}

} // namespace
} // namespace credit_test
