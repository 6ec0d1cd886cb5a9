// e2e_bench: the receiver end to end. Starts Inbounder on a work folder
// (queue manager, configuration memory, the database named on the command
// line), puts N credit transfers 001 between two banks that are not the bank
// under test (each is checked, recorded, acknowledged with a 009 and
// forwarded), with at most W in flight, and reports messages per second and
// the 50th and 99th percentile from the put to the arrival of its
// acknowledgement. Beside it, on the same folder and database, the floor:
// the durable commits one message needs, measured alone -- a get and its
// commit, the database insert and its commit, the two puts (receipt and
// forward) each with its commit -- and the ratio of both rates.
//
//   e2e_bench --work DIR --db NAME --bin BINDIR [-n N] [-w W] [--trace LEVEL]
//
// Run through bench/e2e/run-bench, which makes the database and a private IPC
// namespace for the run.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "MQAgent.h"
#include "zub.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kQmgr = "QMCENTRE";
const char* const kRecvQueue = "QORRECVQ";
const char* const kSenderQueue = "QORBNK02Q";   // the second bank: sends, gets the receipts
const char* const kReceiverQueue = "QORBNK03Q"; // the third bank: gets the forwards
const char* const kSender = "10310000000002";
const char* const kReceiver = "10410000000003";

struct Options {
    std::string work, db, bin;
    int n = 2000;
    int window = 8;
    int trace = 0;
};

[[noreturn]] void Fail(const std::string& what)
{
    fprintf(stderr, "e2e_bench: %s\n", what.c_str());
    exit(1);
}

// Starts prog (from the build's bin folder) with args, its output appended to
// outFile; returns its process id.
pid_t Spawn(const Options& o, const std::string& prog, const std::vector<std::string>& args,
            const std::string& outFile)
{
    const pid_t pid = fork();
    if (pid < 0)
        Fail("fork failed");
    if (pid == 0) {
        const int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        if (chdir(o.work.c_str()) != 0)
            _exit(127);
        std::vector<char*> argv;
        const std::string path = o.bin + "/" + prog;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void Run(const Options& o, const std::string& prog, const std::vector<std::string>& args)
{
    const pid_t pid = Spawn(o, prog, args, o.work + "/setup.log");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(prog + " failed (see " + o.work + "/setup.log)");
}

std::string Field(const std::string& value, size_t width)
{
    std::string v = value.substr(0, width);
    v.resize(width, ' ');
    return v;
}

// A whole message text: header, tag block, tail; the length field filled.
std::string MessageText(const std::string& type, const std::string& sender, const std::string& receiver,
                        const std::string& tags, const std::string& msgId)
{
    std::string text = "{1: 000000B" + Field(type, 3) + "    " + Field(sender, 14) + Field(receiver, 14) + "  " +
                       Field(msgId, 20) + Field("", 20) + "20240102" + "20240102120000" + Field("", 10) + "9" +
                       Field("", 20) + "}{2:" + tags + "}{C:" + std::string(32, ' ') + "}";
    char len[8];
    snprintf(len, sizeof len, "%06zu", text.size());
    text.replace(4, 6, len);
    return text;
}

// The credit transfer with sequence number seq from the second bank to the
// third, dated the seeded work date.
std::string Credit(long seq)
{
    char clz[40], id[24];
    snprintf(clz, sizeof clz, "%032ld", seq);
    snprintf(id, sizeof id, "MSG%017ld", seq);
    const std::string tags = std::string(":CLZ:") + clz + ":WD0:20240102:SBN:" + kSender + ":52A:" + kSender +
                             ":50C:6222000011112222:50A:张三:RBN:" + kReceiver + ":58A:" + kReceiver +
                             ":59C:6222000033334444:ACT:1:59A:李四:CUN:CNY:32A:12345:CEF:01"
                             ":SIG:SIGNATURE0001:PUR:1:72A:货款";
    return MessageText("001", kSender, kReceiver, tags, id);
}

std::string Tag(const std::string& text, const std::string& tag)
{
    const std::string key = ":" + tag + ":";
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return "";
    const size_t from = at + key.size();
    const size_t end = text.find_first_of(":}", from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void SetUpCentre(const Options& o)
{
    for (const char* dir : {"mq", "log", "msg", "body", "detail", "tmp"})
        mkdir((o.work + "/" + dir).c_str(), 0700);
    setenv("MQ_ROOT", (o.work + "/mq").c_str(), 1);
    setenv("QORSLOGPATH", (o.work + "/log").c_str(), 1);
    setenv("QORSMSGPATH", (o.work + "/msg").c_str(), 1);
    setenv("QORSBODYPATH", (o.work + "/body").c_str(), 1);
    setenv("QORSDETAILPATH", (o.work + "/detail").c_str(), 1);
    setenv("QORSTMPPATH", (o.work + "/tmp").c_str(), 1);
    const std::string path = o.bin + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    setenv("PATH", path.c_str(), 1);

    Run(o, "mqadmin", {"create", kQmgr});
    for (const char* q : {kRecvQueue, "QOREXPTQUE", "QORBNK01Q", kSenderQueue, kReceiverQueue, "FLOORIN",
                          "FLOOR02", "FLOOR03"})
        Run(o, "mqadmin", {"define", kQmgr, q, "--maxdepth", "1000000"});

    const std::string cfg = o.work + "/centre.cfg";
    FILE* f = fopen(cfg.c_str(), "w");
    if (!f)
        Fail("cannot write " + cfg);
    fprintf(f, "SysName=QORS\nMQMgrName=%s\nDBname=%s\nUserId=qors\nPassWD=qors\nMaxBackoutCount=3\n"
               "TraceLevel=%d\nLogLevel=%d\nBigMsgPath=%s/msg\nMsgProg=614 QOR0614\n",
            kQmgr, o.db.c_str(), o.trace, o.trace, o.work.c_str());
    fclose(f);
    Run(o, "cfgload", {cfg});
}

struct E2eResult {
    double seconds = 0, rate = 0, p50 = 0, p99 = 0;
    int received = 0, forwarded = 0;
};

// Puts count messages from seq on, at most window in flight, and waits for
// every receipt; latencies (ms) by message.
void Drive(MQAgent& putter, MQAgent& getter, long firstSeq, int count, int window, std::vector<double>* latencies,
           int* received)
{
    std::map<long, Clock::time_point> putAt;
    long next = firstSeq;
    const long end = firstSeq + count;
    int done = 0;
    while (done < count) {
        while (next < end && static_cast<int>(putAt.size()) < window) {
            const std::string text = Credit(next);
            putAt[next] = Clock::now();
            if (putter.PutMsg(kRecvQueue, text.c_str(), nullptr, static_cast<int>(text.size()), nullptr) != 0)
                Fail("put failed: " + std::string(putter.GetErrorText()));
            ++next;
        }
        CString msg, file;
        int longMsg = 0;
        const int r = getter.GetMsg(kSenderQueue, msg, file, longMsg, 30, nullptr);
        const Clock::time_point got = Clock::now();
        if (r != 0)
            Fail("no receipt within 30 s: " + std::string(getter.GetErrorText()));
        getter.Commit();
        const std::string text(msg, static_cast<size_t>(msg.GetLength()));
        const long seq = strtol(Tag(text, "OLZ").c_str(), nullptr, 10);
        auto it = putAt.find(seq);
        if (it == putAt.end())
            Fail("receipt for an unknown message: " + text);
        if (latencies)
            latencies->push_back(Ms(got - it->second));
        if (received && Tag(text, "C42") == "0001")
            ++*received;
        putAt.erase(it);
        ++done;
    }
}

// Takes count forwarded messages off the receiving bank's queue, waiting
// for each; the number taken.
int TakeForwards(MQAgent& getter, int count)
{
    int taken = 0;
    while (taken < count) {
        CString msg, file;
        int longMsg = 0;
        if (getter.GetMsg(kReceiverQueue, msg, file, longMsg, 30, nullptr) != 0)
            break;
        getter.Commit();
        ++taken;
    }
    return taken;
}

E2eResult RunE2e(const Options& o)
{
    const pid_t inbounder = Spawn(o, "Inbounder", {kRecvQueue}, o.work + "/inbounder.log");
    MQAgent putter(kQmgr), getter(kQmgr);
    // Warm up: the receiver's connections, the prepared statements.
    const int kWarmUp = 20;
    Drive(putter, getter, 900000001L, kWarmUp, 1, nullptr, nullptr);
    if (TakeForwards(getter, kWarmUp) != kWarmUp)
        Fail("the warm-up messages were not forwarded");

    E2eResult res;
    std::vector<double> lat;
    const Clock::time_point start = Clock::now();
    Drive(putter, getter, 1, o.n, o.window, &lat, &res.received);
    // A message is done once forwarded too (the receipt goes out first).
    res.forwarded = TakeForwards(getter, o.n);
    res.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    kill(inbounder, SIGTERM);
    waitpid(inbounder, nullptr, 0);

    std::sort(lat.begin(), lat.end());
    res.rate = o.n / res.seconds;
    res.p50 = lat[lat.size() / 2];
    res.p99 = lat[std::min(lat.size() - 1, static_cast<size_t>(lat.size() * 0.99))];
    return res;
}

// The durable commits of one message alone, as the receiver makes them: the
// get and its commit, the insert and its commit, two puts with a commit each.
double RunFloor(const Options& o)
{
    MQAgent agent(kQmgr);
    const std::string text = Credit(1);
    for (int i = 0; i < o.n; ++i)
        if (agent.PutMsg("FLOORIN", text.c_str(), nullptr, static_cast<int>(text.size()), nullptr) != 0)
            Fail("floor put failed");
    zub::db::Connection conn(o.db, "qors", "qors");
    conn.execute("CREATE TABLE IF NOT EXISTS E2E_FLOOR (ID INTEGER PRIMARY KEY, BODY VARCHAR(1024))");
    conn.commit();

    const Clock::time_point start = Clock::now();
    for (int i = 0; i < o.n; ++i) {
        CString msg, file;
        int longMsg = 0;
        if (agent.GetMsg("FLOORIN", msg, file, longMsg, 10, nullptr) != 0)
            Fail("floor get failed");
        agent.Commit();
        zub::db::Statement* stmt = conn.createStatement("INSERT INTO E2E_FLOOR (ID, BODY) VALUES (:1, :2)");
        stmt->setInt(0, i);
        stmt->setString(1, std::string(msg, 200));
        stmt->executeUpdate();
        conn.terminateStatement(stmt);
        conn.commit();
        if (agent.PutMsg("FLOOR02", msg, nullptr, msg.GetLength(), nullptr) != 0 ||
            agent.PutMsg("FLOOR03", msg, nullptr, msg.GetLength(), nullptr) != 0)
            Fail("floor put failed");
    }
    return o.n / std::chrono::duration<double>(Clock::now() - start).count();
}

Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                Fail("missing value after " + a);
            return argv[++i];
        };
        if (a == "--work")
            o.work = value();
        else if (a == "--db")
            o.db = value();
        else if (a == "--bin")
            o.bin = value();
        else if (a == "-n")
            o.n = atoi(value().c_str());
        else if (a == "-w")
            o.window = atoi(value().c_str());
        else if (a == "--trace")
            o.trace = atoi(value().c_str());
        else
            Fail("usage: e2e_bench --work DIR --db NAME --bin BINDIR [-n N] [-w W] [--trace LEVEL]");
    }
    if (o.work.empty() || o.db.empty() || o.bin.empty() || o.n <= 0 || o.window <= 0)
        Fail("usage: e2e_bench --work DIR --db NAME --bin BINDIR [-n N] [-w W] [--trace LEVEL]");
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    const Options o = Parse(argc, argv);
    SetUpCentre(o);
    const E2eResult e2e = RunE2e(o);
    const double floor = RunFloor(o);
    printf("end to end: %d credit transfers 001, %d in flight, trace level %d\n", o.n, o.window, o.trace);
    printf("  %.1f messages/s (%.2f s); put to receipt p50 %.1f ms, p99 %.1f ms\n", e2e.rate, e2e.seconds, e2e.p50,
           e2e.p99);
    printf("  receipts 0001: %d of %d; forwarded: %d\n", e2e.received, o.n, e2e.forwarded);
    printf("floor (get+commit, insert+commit, 2 x put+commit, alone): %.1f messages/s\n", floor);
    printf("end to end / floor: %.2f\n", e2e.rate / floor);
    return e2e.received == o.n && e2e.forwarded == o.n ? 0 : 1;
}
