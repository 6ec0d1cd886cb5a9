// The receiver as a process on a centre work folder, fed with mqadmin: its
// start-up failures, the dispatch by type (with probe handlers), type 614,
// the message record and receive log, attached files, the exception queue,
// a resume of left work that meets every class of the system's exceptions,
// the error limit, the backout limit and the self-quit day.
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "vorn_test/CentreFixture.h"

using namespace vorn::test;

namespace {

std::string Today()
{
    char buf[9];
    time_t t = time(nullptr);
    struct tm tmNow {};
    localtime_r(&t, &tmNow);
    strftime(buf, sizeof buf, "%Y%m%d", &tmNow);
    return buf;
}

bool Has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

class Inbounder : public ::testing::Test {
protected:
    // Ended by SIGTERM rather than left to the destructor's SIGKILL: a
    // program killed outright loses what it had not yet written (an
    // instrumented build's coverage counters among it).
    void TearDown() override
    {
        if (proc.running())
            proc.stop();
    }
    // The work folder with its configuration loaded, and the probe log.
    void Prepare(const std::map<std::string, std::string>& overrides = {})
    {
        centre = std::make_unique<CentreWork>(overrides);
        centre->loadConfig();
        env = centre->env();
        env["PROBE_LOG"] = centre->file("probe.log");
    }
    // The receiver on the receive queue, in this test's IPC namespace.
    void Start(const std::string& prog = "Inbounder_probe", const std::string& queue = CentreWork::kRecvQueue)
    {
        proc.start(prog, {queue, "1"}, env, centre->path(), false);
    }
    std::string Probe() { return readFile(centre->file("probe.log")); }
    std::string Trace() { return readFile(centre->logDir() + "/" + Today() + "/Inbounder_1.log"); }
    std::string RecvLog() { return centre->logText("RecvMsg"); }
    // Puts a last message and waits until its handler ran: everything put
    // before it has been handled.
    void Drain()
    {
        centre->put(CentreWork::kRecvQueue, MessageText("999", kSecondBank, kCentreNo, ":CLZ:9:72A:SENTINEL"));
        ASSERT_TRUE(waitFor([&] { return Has(Probe(), "SENTINEL"); }, 30)) << Trace();
    }

    std::unique_ptr<CentreWork> centre;
    Env env;
    BackgroundProcess proc;
};

TEST_F(Inbounder, StartUpFailures)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> config;
        bool loadConfig;
        std::vector<std::string> args;
        const char* trace;
    };
    const Case cases[] = {
        // First: the cases after it leave a configuration in this namespace.
        {.name = "no configuration", .config = {}, .loadConfig = false, .args = {"QORRECVQ"}, .trace = "取数据库配置失败"},
        {.name = "no queue name", .config = {}, .loadConfig = true, .args = {}, .trace = "使用方法: [Inbounder RecvQName ProcNum] "},
        {.name = "queue manager unreachable", .config = {{"MQMgrName", "NOSUCHQM"}}, .loadConfig = true, .args = {"QORRECVQ"}, .trace = "连接MQ管理器[NOSUCHQM]出错"},
        {.name = "database cannot be opened", .config = {{"DBname", "nosuchdb"}}, .loadConfig = true, .args = {"QORRECVQ"}, .trace = "数据库连接发生错误"},
    };
    for (const Case& c : cases) {
        CentreWork work(c.config);
        if (c.loadConfig)
            work.loadConfig();
        Env e = work.env();
        // Without configuration the agent connects to the default manager.
        e["MQ_DEFAULT_QMGR"] = CentreWork::kQmgr;
        ProcResult r = runProgramSameIpc("Inbounder", c.args, e, 30, work.path());
        EXPECT_EQ(255, r.exitCode) << c.name << r.err;
        EXPECT_TRUE(Has(r.err, c.trace)) << c.name << ": " << r.err;
        const std::string recvLog = work.logText("RecvMsg");
        if (c.args.empty()) {
            EXPECT_EQ("", recvLog) << c.name;
        } else {
            EXPECT_TRUE(Has(recvLog, c.trace)) << c.name << ": " << recvLog;
        }
        if (!c.loadConfig) {
            EXPECT_TRUE(Has(r.out, "申请共享内存出错")) << r.out;
        }
    }
}

TEST_F(Inbounder, DispatchByType)
{
    Prepare();
    Start();
    const std::string text001 = MessageText("001", kSecondBank, kThirdBank, ":CLZ:1:72A:one");
    const std::string text01A = MessageText("01A", kSecondBank, kThirdBank, ":CLZ:2:72A:one-letter");
    const std::string text099 = MessageText("099", kSecondBank, kThirdBank, ":CLZ:3");
    const std::string text207 = MessageText("207", kSecondBank, kCentreNo, ":CLZ:4");
    const std::string text418 = MessageText("418", kSecondBank, kCentreNo, ":CLZ:5");
    const std::string textABC = MessageText("ABC", kSecondBank, kCentreNo, ":CLZ:6");
    const std::string text752 = MessageText("752", kSecondBank, kCentreNo, ":CLZ:7");
    const std::string text614 = MessageText("614", kSecondBank, kCentreNo, ":CLZ:8:72A:detail");
    for (const std::string& t : {text001, text01A, text099, text207, text418, textABC, text752, text614})
        centre->put(CentreWork::kRecvQueue, t);
    centre->put(CentreWork::kRecvQueue, "{1:short");
    // Every other type of the table reaches its own handler.
    const std::vector<std::string> tableTypes = {"002", "003", "004", "006", "007", "009", "011", "012",
                                                 "013", "016", "017", "031", "033", "037", "101", "201",
                                                 "202", "205", "209", "215", "413", "501", "503", "541",
                                                 "613"};
    for (const std::string& type : tableTypes)
        centre->put(CentreWork::kRecvQueue, MessageText(type, kSecondBank, kThirdBank, ":CLZ:T" + type));
    Drain();

    const std::string probe = Probe();
    EXPECT_TRUE(Has(probe, "DealSS0001|" + text001));
    EXPECT_TRUE(Has(probe, "DealSS0001|" + text01A));
    EXPECT_TRUE(Has(probe, "DealSS0099|" + text099));
    for (const std::string& type : tableTypes)
        EXPECT_TRUE(Has(probe, "DealSS0" + type + "|" + MessageText(type, kSecondBank, kThirdBank, ":CLZ:T" + type)))
            << type;
    EXPECT_FALSE(Has(probe, "DealSS0418"));
    EXPECT_FALSE(Has(probe, "DealSS0207"));
    const std::string trace = Trace();
    EXPECT_TRUE(Has(trace, "接收到系统不处理的报文编号[207]"));
    EXPECT_TRUE(Has(trace, "接收到系统不处理的报文编号[418]"));
    EXPECT_TRUE(Has(trace, "接收到系统不处理的报文编号[ABC]"));
    EXPECT_FALSE(Has(trace, "报文编号[752]"));
    EXPECT_TRUE(Has(trace, "报文格式错：无法得到QOR编码[报文标识号:][报文开头:{1:short]"));

    // 614: its program, found through the message-program table and PATH,
    // gets the whole text as its one argument.
    ASSERT_TRUE(waitFor([&] { return Has(readFile(centre->extprogLog()), "QOR0614 pid="); }, 10));
    const std::string ext = readFile(centre->extprogLog());
    std::string quoted = text614;
    EXPECT_TRUE(Has(ext, "args=[\"" + quoted + "\"]")) << ext;
    EXPECT_TRUE(Has(ext, "PROC_NAME=Inbounder_1"));
    EXPECT_TRUE(proc.running());
}

TEST_F(Inbounder, Type614WithoutAUsableProgram)
{
    struct Case {
        const char* msgProg;
        const char* trace;
    };
    const Case cases[] = {
        {.msgProg = "615 QOR0614", .trace = "找不到QOR[614]对应的处理程序"},
        {.msgProg = "614 NOSUCHPROG", .trace = "执行程序NOSUCHPROG出错[No such file or directory]"},
    };
    for (const Case& c : cases) {
        Prepare({{"MsgProg", c.msgProg}});
        Start();
        // The receiver's database session (it connects at start).
        const std::string session =
            "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND usename = 'qors'";
        ASSERT_TRUE(waitFor([&] { return !centre->db().psql(session).empty(); }, 10));
        const std::string before = centre->db().psql(session);
        centre->put(CentreWork::kRecvQueue, MessageText("614", kSecondBank, kCentreNo, ":CLZ:8"));
        Drain();
        EXPECT_TRUE(waitFor([&] { return Has(Trace(), c.trace); }, 10)) << Trace();
        EXPECT_EQ("", readFile(centre->extprogLog()));
        // The failed child left the receiver's connections alone: the next
        // message is recorded on the same database session.
        centre->put(CentreWork::kRecvQueue, MessageText("001", kBankUnderTest, kSecondBank, ":CLZ:99:72A:x"));
        Drain();
        EXPECT_EQ("1", centre->db().psql("SELECT COUNT(*) FROM MESSAGE_RECORD WHERE SEQNO='99'"));
        EXPECT_EQ(before, centre->db().psql(session)) << c.msgProg;
        EXPECT_TRUE(proc.running());
        proc.stop(SIGKILL);
    }
}

// Receivers of one queue tell themselves apart by their process number:
// each traces into a log of its own and names its database session with
// it; a number that is not one names the first.
TEST_F(Inbounder, EachReceiverOfAQueueTracesAndConnectsUnderItsNumber)
{
    Prepare();
    BackgroundProcess second, odd;
    proc.start("Inbounder", {CentreWork::kRecvQueue, "1"}, env, centre->path(), false);
    second.start("Inbounder", {CentreWork::kRecvQueue, "2"}, env, centre->path(), false);
    const std::string apps = "SELECT application_name FROM pg_stat_activity WHERE datname = current_database() "
                             "AND usename = 'qors' ORDER BY 1";
    ASSERT_TRUE(waitFor([&] { return centre->db().psql(apps) == "Inbounder_1\nInbounder_2"; }, 20))
        << centre->db().psql(apps);
    const std::string dir = centre->logDir() + "/" + Today() + "/";
    for (const char* name : {"Inbounder_1.log", "Inbounder_2.log"})
        EXPECT_TRUE(waitFor([&] { return Has(readFile(dir + name), "接收队列名[QORRECVQ]"); }, 10)) << name;
    second.stop();

    odd.start("Inbounder", {CentreWork::kRecvQueue, "../x"}, env, centre->path(), false);
    EXPECT_TRUE(waitFor([&] { return centre->db().psql(apps) == "Inbounder_1\nInbounder_1"; }, 20))
        << centre->db().psql(apps);
    odd.stop();
    EXPECT_FALSE(std::filesystem::exists(dir + "Inbounder_../x.log"));
}

TEST_F(Inbounder, MessageRecordAndReceiveLog)
{
    Prepare();
    Start();
    const std::string fromTested =
        MessageText("001", kBankUnderTest, kSecondBank, ":CLZ:00000000000000000000000000000042:PPD:8888:72A:付款");
    const std::string fromOther = MessageText("001", kSecondBank, kBankUnderTest, ":CLZ:43:PPD:7777");
    centre->put(CentreWork::kRecvQueue, fromTested);
    centre->put(CentreWork::kRecvQueue, fromOther);
    Drain();
    EXPECT_EQ("10210000000001|00000000000000000000000000000042|1|20240102|001|10310000000002",
              centre->db().psql("SELECT SENDSAPBANK, SEQNO, RSFLAG, WRKDATE, QORCODE, RECVSAPBANK FROM MESSAGE_RECORD"));
    EXPECT_EQ(std::string::npos, centre->db().psql("SELECT MSGCONTENT FROM MESSAGE_RECORD").find("8888"));
    // The receive log holds every received text, passwords masked.
    const std::string log = RecvLog();
    EXPECT_TRUE(Has(log, ":PPD:****:72A:付款"));
    EXPECT_TRUE(Has(log, ":CLZ:43:PPD:****"));
    EXPECT_FALSE(Has(log, "8888"));
    EXPECT_FALSE(Has(Trace(), "7777"));
}

TEST_F(Inbounder, AttachedFileReachesTheHandlerAsALocalPath)
{
    Prepare();
    Start();
    std::string data(60000, '\0');
    std::mt19937 rng(7);
    for (char& ch : data)
        ch = static_cast<char>(rng());
    const std::string attach = centre->file("attach.bin");
    writeFile(attach, data);
    const std::string text = MessageText("001", kSecondBank, kThirdBank, "") ;
    const std::string withBlock = text.substr(0, 142) + "{F:/home/sender/body.mbd}" + text.substr(text.find("{C:"));
    centre->put(CentreWork::kRecvQueue, withBlock, attach);
    Drain();

    const std::string probe = Probe();
    const size_t at = probe.find("DealSS0001|");
    ASSERT_NE(std::string::npos, at) << probe;
    const size_t open = probe.find("{F:", at);
    const size_t close = probe.find('}', open);
    ASSERT_NE(std::string::npos, open);
    const std::string localPath = probe.substr(open + 3, close - open - 3);
    EXPECT_EQ(0u, localPath.find(centre->file("msg")));
    EXPECT_EQ(data, readFile(localPath));
    EXPECT_TRUE(Has(RecvLog(), "附加文件[" + localPath + "]"));
}

TEST_F(Inbounder, FileBlocksThatCannotStand)
{
    Prepare();
    Start();
    const std::string attach = centre->file("attach.bin");
    writeFile(attach, "payload");
    const std::string base = MessageText("001", kSecondBank, kThirdBank, ":CLZ:1");
    const std::string head = base.substr(0, 142), tail = base.substr(base.find("{C:"));
    // A file block without an attached file names a path of the sender's
    // machine: refused, never handed on.
    centre->put(CentreWork::kRecvQueue, head + "{F:/etc/passwd}" + tail);
    // An attached file whose text has no file block, or one without its end.
    centre->put(CentreWork::kRecvQueue, head + "{2::CLZ:2}" + tail, attach);
    centre->put(CentreWork::kRecvQueue, head + "{2::CLZ:3}{F:/x" , attach);
    // An attached file named twice: the codec would read the second path.
    centre->put(CentreWork::kRecvQueue, head + "{F:/x}{F:/etc/passwd}" + tail, attach);
    Drain();
    // A text with a NUL byte: every handler, log and queue would see it cut.
    const std::string withNul = head + "{2::CLZ:4:72A:a" + std::string(1, '\0') + "b}" + tail;
    centre->put(CentreWork::kRecvQueue, withNul);
    Drain();
    EXPECT_FALSE(Has(Probe(), "DealSS0001"));
    const std::string log = RecvLog();
    // Each refusal names the message: its identifier and first bytes.
    const std::string named = "[报文标识号:MSG00000000000000001][报文开头:" + head.substr(0, 64) + "]";
    EXPECT_TRUE(Has(log, "报文格式错：报文含文件块但未附带文件，拒绝处理" + named)) << log;
    EXPECT_TRUE(Has(log, "报文格式错：报文含空字符，拒绝处理" + named)) << log;
    EXPECT_TRUE(Has(log, "修改消息中附加文件路径失败" + named)) << log;
    EXPECT_TRUE(Has(log, "报文格式错：报文含多个文件块，拒绝处理" + named)) << log;
    size_t n = 0;
    for (size_t at = log.find("修改消息中附加文件路径失败"); at != std::string::npos;
         at = log.find("修改消息中附加文件路径失败", at + 1))
        ++n;
    EXPECT_EQ(2u, n);
    // Each is refused as a badly formed text is: a 1501 row, and the 209
    // to the sender its header names.
    EXPECT_EQ("5", centre->db().psql("SELECT COUNT(*) FROM SYSLOG WHERE LOGCODE = '1501'"));
    for (int i = 0; i < 5; ++i) {
        const MqMessage notice = centre->get("QORBNK02Q");
        EXPECT_TRUE(notice.got && notice.text.substr(11, 3) == "209") << i << ": " << notice.text;
    }
    EXPECT_TRUE(proc.running());
}

TEST_F(Inbounder, ExceptionEscapingAHandlerGoesToTheExceptionQueue)
{
    Prepare();
    Start();
    const std::string text = MessageText("001", kSecondBank, kThirdBank, ":CLZ:1:72A:PROBE_THROW");
    centre->put(CentreWork::kRecvQueue, text);
    const ProcResult r = proc.wait(30);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(text, centre->get(CentreWork::kExptQueue).text);
    const std::string trace = Trace();
    EXPECT_TRUE(Has(trace, "捕捉到未知异常[001]"));
    EXPECT_TRUE(Has(trace, "出错报文已放入异常队列[QOREXPTQUE]，进程退出"));
    EXPECT_EQ("001|9999|9", centre->db().psql("SELECT PRONAME, LOGCODE, LOGTYPE FROM SYSLOG"));
}

// A failure of another class than the record's own exception (here its
// commit, refused by a deferred trigger) is an unexpected error of the
// handling, not a crash.
TEST_F(Inbounder, ExceptionEscapingTheMessageRecordGoesToTheExceptionQueue)
{
    Prepare();
    centre->db().psql(
        "CREATE FUNCTION refuse_record() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN RAISE EXCEPTION 'refused at commit'; END$$;"
        "CREATE CONSTRAINT TRIGGER refuse_record AFTER INSERT ON MESSAGE_RECORD "
        "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_record();");
    Start();
    const std::string text = MessageText("001", kBankUnderTest, kSecondBank, ":CLZ:5:72A:x");
    centre->put(CentreWork::kRecvQueue, text);
    const ProcResult r = proc.wait(30);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ(text, centre->get(CentreWork::kExptQueue).text);
    EXPECT_FALSE(Has(Probe(), "DealSS0001"));
    EXPECT_EQ("001|9999", centre->db().psql("SELECT PRONAME, LOGCODE FROM SYSLOG"));
}

// A handling whose backend the server ends (the test holds a table the
// handling reads, waits until the backend waits for it, ends it and lets
// the table go) and that swallows the failed read: with a new connection
// to be had the read runs again and the message is handled; with new
// connections refused the handling was cut off, and the message is not
// taken as handled: it goes to the exception queue and the receiver ends
// with 1, to be started again once the database answers.
TEST_F(Inbounder, AHandlingCutOffByALostDatabaseIsNotTakenAsHandled)
{
    struct Case {
        const char* name;
        bool refuseNewConnections;
    };
    const Case cases[] = {
        {.name = "new connection allowed", .refuseNewConnections = false},
        {.name = "new connections refused", .refuseNewConnections = true},
    };
    for (const Case& c : cases) {
        Prepare();
        TestDatabase& db = centre->db();
        Start();
        const std::string others = " FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()";
        BackgroundProcess holder;
        ASSERT_TRUE(db.hold(holder, "LOCK TABLE AUTOREPLY_SET IN ACCESS EXCLUSIVE MODE", 120));
        const std::string text = MessageText("001", kSecondBank, kThirdBank, ":CLZ:1:72A:PROBE_READ");
        centre->put(CentreWork::kRecvQueue, text);
        const std::string waiting =
            others + " AND usename = 'qors' AND wait_event_type = 'Lock' AND query ILIKE '%AUTOREPLY_SET%'";
        ASSERT_TRUE(waitFor([&] { return db.psql("SELECT COUNT(*)" + waiting) == "1"; }, 30)) << c.name;
        if (c.refuseNewConnections)
            db.psql("ALTER DATABASE " + db.name() + " CONNECTION LIMIT 0");
        // Inbounder's backend gone before the holder lets go, or its read
        // would go through.
        db.psql("SELECT pg_terminate_backend(pid, 10000)" + waiting);
        db.psql("SELECT pg_terminate_backend(pid, 10000)" + others + " AND query LIKE '%pg_sleep(120)%'");

        if (c.refuseNewConnections) {
            const ProcResult r = proc.wait(30);
            db.psql("ALTER DATABASE " + db.name() + " CONNECTION LIMIT -1");
            EXPECT_EQ(1, r.exitCode) << c.name;
            EXPECT_EQ(text, centre->get(CentreWork::kExptQueue).text) << c.name;
            EXPECT_TRUE(Has(Trace(), "报文处理中数据库连接中断,报文未处理完成[报文标识号:MSG00000000000000001]")) << Trace();
        } else {
            Drain();
            EXPECT_TRUE(proc.running()) << c.name;
            EXPECT_EQ(0, centre->depth(CentreWork::kExptQueue)) << c.name;
            EXPECT_FALSE(Has(Trace(), "报文处理中数据库连接中断")) << c.name;
            proc.stop();
        }
        EXPECT_TRUE(Has(Probe(), "DealSS0001|" + text)) << c.name;
        if (holder.running())
            holder.stop();
    }
}

TEST_F(Inbounder, MessageBackedOutPastTheLimitLeavesForTheExceptionQueue)
{
    Prepare();
    // Received files cannot be stored: the message is backed out each time.
    writeFile(centre->file("blocker"), "");
    env["QORSMSGPATH"] = centre->file("blocker/msg");
    Start();
    const std::string attach = centre->file("attach.bin");
    writeFile(attach, std::string(30000, 'z'));
    const std::string base = MessageText("001", kSecondBank, kThirdBank, "");
    const std::string text = base.substr(0, 142) + "{F:/x}" + base.substr(base.find("{C:"));
    centre->put(CentreWork::kRecvQueue, text, attach);
    // (Depth counts the physical messages: the text and its segments.)
    ASSERT_TRUE(waitFor([&] { return centre->depth(CentreWork::kExptQueue) > 0; }, 60)) << Trace();
    const MqMessage moved = centre->get(CentreWork::kExptQueue);
    EXPECT_EQ(text, moved.text);
    EXPECT_EQ(std::string(30000, 'z'), moved.file);
    EXPECT_EQ(0, centre->depth(CentreWork::kRecvQueue));
    EXPECT_TRUE(Has(Trace(), "超过最大回退次数[3]，已放入异常队列[QOREXPTQUE]"));
    // The receiver goes on with the next message.
    Drain();
    EXPECT_TRUE(proc.running());
}

// Whether the process is stopped (state T in /proc/<pid>/stat).
bool Stopped(pid_t pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

size_t Count(const std::string& hay, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}

// Killed at each moment of a receive (the receiver stopped there by the
// test's preloaded shim, then SIGKILL), the message is afterwards on the
// receive queue or in the receive log, never in neither; what is still on
// the queue is handled once when the receiver runs again.
TEST_F(Inbounder, AKillAtAnyMomentLeavesTheMessageOnTheQueueOrInTheReceiveLog)
{
    struct Case {
        const char* stopAt;  // the shim's moment (KillPointShim.cpp)
        bool onQueue;
        bool inReceiveLog;
    };
    const Case cases[] = {
        {.stopAt = "receive-log-write", .onQueue = true, .inReceiveLog = false},  // got, not yet logged
        {.stopAt = "receive-log-sync", .onQueue = true, .inReceiveLog = true},    // logged on disk, get not committed
        {.stopAt = "handler", .onQueue = false, .inReceiveLog = true},            // committed, handler not done
    };
    for (const Case& c : cases) {
        Prepare();
        Env plain = env;
        env["LD_PRELOAD"] = binPath("libkillpoint.so");
        env["KILL_STOP_AT"] = c.stopAt;
        Start();
        const std::string text =
            MessageText("001", kSecondBank, kThirdBank, std::string(":CLZ:1:72A:KILLED-") + c.stopAt);
        centre->put(CentreWork::kRecvQueue, text);
        ASSERT_TRUE(waitFor([&] { return Stopped(proc.pid()); }, 30)) << c.stopAt << Trace();
        proc.stop(SIGKILL);

        EXPECT_EQ(c.onQueue ? 1 : 0, centre->depth(CentreWork::kRecvQueue)) << c.stopAt;
        EXPECT_EQ(c.inReceiveLog, Has(RecvLog(), text)) << c.stopAt << RecvLog();
        EXPECT_TRUE(c.onQueue || Has(RecvLog(), text)) << c.stopAt;
        EXPECT_FALSE(Has(Probe(), "KILLED")) << c.stopAt;

        env = plain;
        Start();
        Drain();
        EXPECT_EQ(c.onQueue ? 1u : 0u, Count(Probe(), "DealSS0001|" + text)) << c.stopAt;
        EXPECT_EQ(0, centre->depth(CentreWork::kRecvQueue)) << c.stopAt;
        proc.stop(SIGKILL);
    }
}

// A handling of 001 that a receiver which is gone (owner 7, whose guard no
// session holds) left: its acknowledgement to the second bank committed and
// not out, the handling to be resumed. The queue's next receiver takes it
// over, puts the acknowledgement again and runs the type's resumer.
class InbounderResume : public Inbounder {
protected:
    void LeaveHandling(const std::string& text) { LeaveHandling(text, kAck, "QORBNK02Q"); }
    // ... with an acknowledgement of its own, to the bank of `queue`.
    void LeaveHandling(const std::string& text, const std::string& ack, const std::string& queue)
    {
        centre->db().psql("INSERT INTO MSG_OUTBOX (RECVQNAME, HANDLENO, ITEMNO, QORCODE, SENTNUM, QUENAME, DSTADDR, "
                          "MQMSGID, MSGTEXT, OWNERNO) VALUES ('QORRECVQ', 1, 0, '001', 1, NULL, NULL, NULL, '" +
                          text + "', 7), ('QORRECVQ', 1, 1, '009', NULL, '" + queue + "', '" + ack.substr(32, 14) +
                          "', 'MSG00000000000000001', '" + ack + "', 7)");
    }
    // The copies of the acknowledgement the second bank got: at least one,
    // every one the staged bytes.
    void ExpectTheAcknowledgementOnly()
    {
        int nGot = 0;
        for (MqMessage m = centre->get("QORBNK02Q"); m.got; m = centre->get("QORBNK02Q"), ++nGot)
            EXPECT_EQ(kAck, m.text);
        EXPECT_LE(1, nGot);
    }
    std::string Outbox() { return centre->db().psql("SELECT COUNT(*) FROM MSG_OUTBOX"); }

    const std::string kAck = MessageText("009", kCentreNo, kSecondBank, ":CLZ:1:C42:0001", "MSG00000000000000009");
};

class ResumeRaisesTest : public InbounderResume, public ::testing::WithParamInterface<const char*> {};

// Every class of exception the system raises, thrown by the resumer (a
// probe): it never ends the receiver by an exception nothing catches.
// Without a loss it is the resumer's unexpected failure, as a handler's
// is: the text goes whole to the exception queue with its system-log row,
// the handling's rows go with it, and the receiver ends with 1. Thrown once
// the resume's session ended, it is the loss road: no failure is logged,
// the handling stays owed and the receiver, connected again, resumes it at
// once and finishes it.
TEST_P(ResumeRaisesTest, TheReceiverNeverAborts)
{
    const std::string name = GetParam();
    for (const bool bAfterLoss : {false, true}) {
        SCOPED_TRACE(bAfterLoss ? "after a loss" : "without a loss");
        Prepare();
        const std::string text =
            MessageText("001", kSecondBank, kThirdBank,
                        ":CLZ:1:72A:PROBE_RAISE:" + name + ":" + (bAfterLoss ? "PROBE_AFTER_LOSS" : ""));
        LeaveHandling(text);
        Start();
        if (!bAfterLoss) {
            const ProcResult r = proc.wait(30);
            EXPECT_EQ(0, r.termSignal) << r.err;
            EXPECT_EQ(1, r.exitCode) << r.err;
            EXPECT_EQ(text, centre->get(CentreWork::kExptQueue).text);
            EXPECT_TRUE(Has(Trace(), "捕捉到未知异常[001]")) << Trace();
            EXPECT_EQ("001|9999", centre->db().psql("SELECT PRONAME, LOGCODE FROM SYSLOG"));
            EXPECT_FALSE(Has(Probe(), "ResumeSS0001"));
        } else {
            Drain();
            EXPECT_TRUE(proc.running()) << proc.err();
            EXPECT_TRUE(waitFor([&] { return Outbox() == "0"; }, 30)) << Trace();
            EXPECT_EQ(1u, Count(Probe(), "ResumeSS0001|" + text)) << Trace();
            EXPECT_EQ(0, centre->depth(CentreWork::kExptQueue));
            EXPECT_EQ("", centre->db().psql("SELECT PRONAME, LOGCODE FROM SYSLOG"));
            proc.stop();
        }
        EXPECT_EQ("0", Outbox());
        ExpectTheAcknowledgementOnly();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryClass, ResumeRaisesTest,
                         ::testing::Values("CQORSException", "CMsgException", "CTranException", "CCommonExcp",
                                           "CTranExcpPlus", "CDBExcpPlus", "CMsgExcpPlus", "CCommuException",
                                           "CDatabaseException", "zub::Exception", "zub::db::SQLException",
                                           "outbox::CutOffError", "CommException", "std::runtime_error"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), ':'), name.end());
                             return name;
                         });

// What a real resume meets from the database before its put again: the
// take-over's update refused (zub::db::SQLException). The receiver goes
// on; the handling stays owed, and once the database is mended the next
// turn puts the acknowledgement again (a repeat: the staged bytes) and
// resumes it once. No failure is logged.
TEST_F(InbounderResume, ATakeOverTheDatabaseRefusesLeavesTheHandlingOwed)
{
    Prepare();
    const std::string text = MessageText("001", kSecondBank, kThirdBank, ":CLZ:1:72A:owed");
    LeaveHandling(text);
    centre->db().psql("CREATE FUNCTION no_update() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                      "'no update'; END $$; CREATE TRIGGER no_update BEFORE UPDATE ON MSG_OUTBOX FOR EACH ROW "
                      "EXECUTE FUNCTION no_update();");
    Start();
    ASSERT_TRUE(waitFor([&] { return Has(Trace(), "no update"); }, 30)) << Trace();
    // With its code: SQLSTATE P0001, as the data-access layer numbers it
    // (100000 and its base-36 value).
    const std::string code = std::to_string(100000 + std::stoi("P0001", nullptr, 36));
    EXPECT_TRUE(Has(Trace(), "接管或重发中断处理的报文失败[" + code + "]no update")) << Trace();
    EXPECT_TRUE(proc.running()) << proc.err();
    EXPECT_NE("0", Outbox());
    centre->db().psql("DROP TRIGGER no_update ON MSG_OUTBOX");
    Drain();
    EXPECT_TRUE(waitFor([&] { return Outbox() == "0"; }, 30)) << Trace();
    EXPECT_TRUE(proc.running()) << proc.err();
    EXPECT_EQ(1u, Count(Probe(), "ResumeSS0001|" + text)) << Trace();
    EXPECT_EQ(0, centre->depth(CentreWork::kExptQueue));
    EXPECT_EQ("", centre->db().psql("SELECT PRONAME, LOGCODE FROM SYSLOG"));
    ExpectTheAcknowledgementOnly();
}

// A put again is out once it left: it is marked so on a commit of its own,
// and a step after it that fails -- each statement from that mark to the
// record's commit, refused once by the database -- is that step's failure,
// traced with its code and written to the system log, never a rollback
// that puts the acknowledgement again at every turn. Here the
// acknowledgement goes to the bank under test, so it is recorded. The
// bank gets it once, the handling is resumed once and its rows go, and the
// messages that come meanwhile are handled. Control: nothing refused.
TEST_F(InbounderResume, WhatFailsAfterAPutAgainIsLoggedAndTheMessageIsOutOnce)
{
    // A trigger raising in the statement ("BEFORE ...") or at the commit
    // ("AFTER ... DEFERRABLE"), as long as the sequence says so: only its
    // first firing.
    const auto refuse = [](const std::string& when, bool bAtCommit, const std::string& on) {
        return std::string("CREATE SEQUENCE refused_once; CREATE FUNCTION refuse_once() RETURNS trigger "
                           "LANGUAGE plpgsql AS $$ BEGIN IF nextval('refused_once') = 1 THEN RAISE EXCEPTION "
                           "'refused once'; END IF; RETURN NEW; END $$; ") +
               (bAtCommit ? "CREATE CONSTRAINT TRIGGER refuse_once AFTER " : "CREATE TRIGGER refuse_once BEFORE ") +
               on + (bAtCommit ? " DEFERRABLE INITIALLY DEFERRED" : "") + " FOR EACH ROW" +
               (when.empty() ? "" : " WHEN (" + when + ")") + " EXECUTE FUNCTION refuse_once();";
    };
    struct Case {
        const char* name;
        std::string breakSql{};
        std::string trace{};   // the failure as traced, with its code
        std::string syslog{};  // PRONAME|LOGCODE
        const char* recorded = "1";
    };
    const Case cases[] = {
        {.name = "nothing refused", .recorded = "1"},
        {.name = "the mark",
         .breakSql = refuse("NEW.PUTFAILED = '2'", false, "UPDATE ON MSG_OUTBOX"),
         .trace = "后标记已发送失败[1601]",
         .syslog = "009|1601",
         .recorded = "1"},
        {.name = "the mark's commit",
         .breakSql = refuse("NEW.PUTFAILED = '2'", true, "UPDATE ON MSG_OUTBOX"),
         .trace = "后标记已发送失败[1601]",
         .syslog = "009|1601",
         .recorded = "1"},
        {.name = "the mark that goes with the record",
         .breakSql = refuse("NEW.PUTFAILED = '0'", false, "UPDATE ON MSG_OUTBOX"),
         .trace = "后标记已记录失败[1601]",
         .syslog = "009|1601",
         .recorded = "1"},
        {.name = "the record's parameter gone",
         .breakSql = "UPDATE SYSPARM SET CODE = '9X3' WHERE CODE = '903'",
         .trace = "后写消息通讯表失败[S001]参数不存在，无法获取",
         .syslog = "009|S001",
         .recorded = "0"},
        {.name = "the record's insert",
         .breakSql = refuse("", false, "INSERT ON MESSAGE_RECORD"),
         .trace = "写消息通讯表失败，返回码",
         .syslog = "009|1601",
         .recorded = "0"},
        {.name = "the record's commit",
         .breakSql = refuse("", true, "INSERT ON MESSAGE_RECORD"),
         .trace = "后写消息通讯表失败[1601]",
         .syslog = "009|1601",
         .recorded = "0"},
    };
    const std::string ack =
        MessageText("009", kCentreNo, kBankUnderTest, ":CLZ:1:C42:0001", "MSG00000000000000009");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare();
        const std::string text = MessageText("001", kBankUnderTest, kThirdBank, ":CLZ:1:72A:owed");
        LeaveHandling(text, ack, "QORBNK01Q");
        if (!c.breakSql.empty())
            centre->db().psql(c.breakSql);
        std::vector<std::string> others;
        for (int i = 1; i <= 4; ++i) {
            others.push_back(MessageText("999", kSecondBank, kCentreNo, ":CLZ:9" + std::to_string(i) + ":72A:other"));
            centre->put(CentreWork::kRecvQueue, others.back());
        }
        Start();
        Drain();
        EXPECT_TRUE(waitFor([&] { return Outbox() == "0"; }, 30)) << Trace();
        // Every turn the receiver made since could have put it again.
        Drain();
        EXPECT_TRUE(proc.running()) << proc.err();
        for (const std::string& other : others)
            EXPECT_EQ(1u, Count(Probe(), "DealSS0999|" + other)) << Trace();
        EXPECT_EQ(1u, Count(Probe(), "ResumeSS0001|" + text)) << Trace();
        EXPECT_EQ(0, centre->depth(CentreWork::kExptQueue));
        if (!c.trace.empty()) {
            EXPECT_TRUE(Has(Trace(), c.trace)) << Trace();
        }
        EXPECT_EQ(c.syslog, centre->db().psql("SELECT PRONAME, LOGCODE FROM SYSLOG"));
        EXPECT_EQ(c.recorded, centre->db().psql("SELECT COUNT(*) FROM MESSAGE_RECORD WHERE QORCODE = '009'"));
        const MqMessage got = centre->get("QORBNK01Q");
        EXPECT_EQ(ack, got.text);
        EXPECT_FALSE(centre->get("QORBNK01Q").got) << "the acknowledgement was put again";
        proc.stop();
    }
}

TEST_F(Inbounder, ErrorLimitEndsTheProcess)
{
    Prepare();
    Start("Inbounder", "NOSUCHQUEUE");
    const ProcResult r = proc.wait(120);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(Has(RecvLog(), "错误次数超过10次，程序退出!!!!"));
    size_t n = 0;
    const std::string log = RecvLog();
    for (size_t at = log.find("打开Queue(NOSUCHQUEUE)失败"); at != std::string::npos;
         at = log.find("打开Queue(NOSUCHQUEUE)失败", at + 1))
        ++n;
    EXPECT_EQ(11u, n);
}

// Texts too long for the transfer buffer are dropped as receive errors, but
// a malformed text never ends the receiver: eleven of them in a row leave it
// running, and the next message is handled.
TEST_F(Inbounder, OverLongTextsDoNotCountTowardsTheErrorLimit)
{
    Prepare();
    Start();
    for (int i = 0; i < 11; ++i)
        centre->put(CentreWork::kRecvQueue, MessageText("001", kSecondBank, kThirdBank, ":CLZ:1:72A:" + std::string(30000, 'x')));
    // Each receive error costs the receiver its 3-second pause.
    centre->put(CentreWork::kRecvQueue, MessageText("999", kSecondBank, kCentreNo, ":CLZ:9:72A:SENTINEL"));
    ASSERT_TRUE(waitFor([&] { return Has(Probe(), "SENTINEL"); }, 120)) << Trace();
    EXPECT_TRUE(proc.running());
    EXPECT_EQ(11u, Count(RecvLog(), "MQ Get失败，数据超长，丢弃报文"));
    EXPECT_FALSE(Has(RecvLog(), "错误次数超过10次"));
}

TEST_F(Inbounder, SelfQuitByParameter218)
{
    struct Case {
        const char* sql;
        int exitCode;
        const char* trace;
    };
    const Case cases[] = {
        {.sql = "UPDATE SYSPARM SET PARMVALUE=' -1 ' WHERE CODE='218'", .exitCode = 0, .trace = "-------进程池自维护退出(天数)"},
        {.sql = "ALTER TABLE SYSPARM RENAME TO SYSPARM_GONE", .exitCode = 1, .trace = "参数表查找进程池自维护周期[218]出错[-1]"},
    };
    for (const Case& c : cases) {
        Prepare();
        centre->db().psql(c.sql);
        Start("Inbounder");
        const ProcResult r = proc.wait(60);
        EXPECT_EQ(c.exitCode, r.exitCode) << c.sql;
        EXPECT_TRUE(Has(Trace(), c.trace)) << c.sql << Trace();
    }
}

// The row of "218" written by hand through a UTF-8 psql: a character with
// no GBK form (chr(128512)) in its value leaves no value to read, so the
// period is the missing row's 30 days and the idle receiver goes on; in its
// name or remark, which no read of the period takes, the period is the
// row's, as with 中 in either place.
TEST_F(Inbounder, A218RowWithNoGbkFormIsAMissingOne)
{
    struct Case {
        const char* set;  // the SQL of the columns written
        const char* days;
    };
    for (const Case& c : {Case{"PARMVALUE='7' || chr(128512)", "30"}, Case{"PARMVALUE='7' || chr(20013)", "7"},
                          Case{"PARMVALUE='7', NAME='N' || chr(128512), REMARK='note ' || chr(128512)", "7"},
                          Case{"PARMVALUE='7', NAME='N' || chr(20013), REMARK='note ' || chr(20013)", "7"}}) {
        SCOPED_TRACE(c.set);
        Prepare();
        centre->db().psql(std::string("UPDATE SYSPARM SET ") + c.set + " WHERE CODE='218'");
        // A process of the case's own: no line of an earlier case's is read.
        BackgroundProcess inbounder;
        inbounder.start("Inbounder", {CentreWork::kRecvQueue, "1"}, env, centre->path(), false);
        ASSERT_TRUE(waitFor([&] { return Has(inbounder.out(), "nQDays=["); }, 30)) << inbounder.out() << Trace();
        const std::string out = inbounder.out();
        const size_t at = out.find("nQDays=[") + 8;
        EXPECT_EQ(c.days, out.substr(at, out.find(']', at) - at)) << out;
        EXPECT_TRUE(inbounder.running()) << Trace();
        inbounder.stop(9);
    }
}

// The day comes with the clock: started at 23:59:55 with a period of one
// day, the receiver ends at its first empty-queue moment after midnight.
TEST_F(Inbounder, SelfQuitDayUnderFaketime)
{
    Prepare();
    centre->db().psql("UPDATE SYSPARM SET PARMVALUE='1' WHERE CODE='218'");
    env["LD_PRELOAD"] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    env["FAKETIME"] = "@2024-01-02 23:59:55";
    Start("Inbounder");
    const ProcResult r = proc.wait(60);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(Has(r.out, "szToday=[20240103],g_szStartDay=[20240102],nRunDays=[1],nQDays=[1]")) << r.out;
}

} // namespace
