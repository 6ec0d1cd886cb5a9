// e2e_bench: the receiver end to end. On a work folder (queue manager,
// configuration memory, the database named on the command line), for each
// count R of receivers given: starts R Inbounders on the receive queue (each
// with its instance number), puts N credit transfers 001 between two banks
// that are not the bank under test (each is checked, recorded, acknowledged
// with a 009 and forwarded), with at most W of them without a receipt, and
// reports messages per second and the 50th and 99th percentile from the put
// to the arrival of its acknowledgement. The sending bank and the two banks'
// queues are served by three processes of their own, and every message is
// checked to get exactly one receipt "0001" and exactly one forward. Beside
// it, on the same folder and database, the floor: the durable commits one
// message needs, measured alone -- a get and its commit, the database insert
// and its commit, the two puts (receipt and forward) each with its commit --
// and the ratio of both rates.
//
//   e2e_bench --work DIR --db NAME --bin BINDIR [-n N] [-w W] [-r R,...] [--trace LEVEL]
//
// Run through bench/e2e/run-bench, which makes the database and a private IPC
// namespace for the run. Exit status 1 unless every message of every run got
// exactly one receipt 0001 and one forward.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchCentre.h"
#include "BenchProcs.h"
#include "MQAgent.h"
#include "zub.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace bench;

struct Options {
    Centre centre;
    int n = 2000;
    int window = 8;
    std::vector<int> receivers = {1, 2, 4};
};

struct E2eResult {
    int receivers = 0;
    double seconds = 0, rate = 0, p50 = 0, p99 = 0;
    int received = 0, forwarded = 0;  // messages with exactly one receipt 0001 / one forward
    int duplicates = 0, strays = 0;   // a second receipt or forward; one for no message of the run
};

// Puts count messages from seq on, at most window in flight, and waits for
// every receipt (used to warm up, one process).
void Drive(MQAgent& putter, MQAgent& getter, long firstSeq, int count, int window)
{
    int inFlight = 0;
    long next = firstSeq;
    const long end = firstSeq + count;
    int done = 0;
    while (done < count) {
        for (; next < end && inFlight < window; ++next, ++inFlight) {
            const std::string text = Credit(next);
            if (putter.PutMsg(kRecvQueue, text.c_str(), nullptr, static_cast<int>(text.size()), nullptr) != 0)
                Fail(std::string("warm-up: the put to ") + kRecvQueue +
                     " failed: " + std::string(putter.GetErrorText()));
        }
        CString msg, file;
        int longMsg = 0;
        const int r = getter.GetMsg(kSenderQueue, msg, file, longMsg, 30, nullptr);
        if (r == 1)
            Fail("warm-up: no receipt within 30 s");
        if (r != 0)
            Fail(std::string("warm-up: the get from ") + kSenderQueue +
                 " failed: " + std::string(getter.GetErrorText()));
        getter.Commit();
        --inFlight;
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
        const int r = getter.GetMsg(kReceiverQueue, msg, file, longMsg, 30, nullptr);
        if (r == 1)
            break;
        if (r != 0)
            Fail(std::string("warm-up: the get from ") + kReceiverQueue +
                 " failed: " + std::string(getter.GetErrorText()));
        getter.Commit();
        ++taken;
    }
    return taken;
}

// What the three processes of a measured run share (an anonymous shared
// mapping made before they fork): per message its put time, receipt time,
// receipts and forwards counted, and the running totals.
struct Board {
    std::atomic<int> receipts;     // first receipts of the run's messages
    std::atomic<int> forwards;     // first forwards
    std::atomic<int> duplicates;   // second or later receipts or forwards
    std::atomic<int> strays;       // receipts or forwards of no message of the run
    std::atomic<int> badReceipts;  // receipts whose answer is not 0001
    std::atomic<int64_t> lastNs;   // the last first receipt or forward
    struct Entry {
        std::atomic<int64_t> putNs, receiptNs;
        std::atomic<int> receipts, forwards;
    };
    Entry* entry;                  // one per message of the run, after the board
};

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void RaiseTo(std::atomic<int64_t>& v, int64_t to)
{
    int64_t seen = v.load();
    while (seen < to && !v.compare_exchange_weak(seen, to)) {
    }
}

// Takes messages off queue until `total` counts every message of the run
// once and a further second passes without a message (so a late duplicate
// is seen too); each is checked against the run's messages by the sequence
// number in `tag`.
void Collect(const char* queue, const char* tag, bool receipt, Board* b, long firstSeq, int n)
{
    const std::string who = receipt ? "the receipt reader" : "the forward reader";
    MQAgent agent(kQmgr);
    std::atomic<int>& total = receipt ? b->receipts : b->forwards;
    for (;;) {
        CString msg, file;
        int longMsg = 0;
        const bool all = total.load() >= n;
        const int r = agent.GetMsg(queue, msg, file, longMsg, all ? 1 : 30, nullptr);
        if (r == 1 && all)
            return;
        if (r == 1)
            Fail(who + ": nothing more on " + queue + " within 30 s");
        if (r != 0)
            Fail(who + ": the get from " + queue + " failed: " + std::string(agent.GetErrorText()));
        agent.Commit();
        const int64_t now = NowNs();
        const std::string text(msg, static_cast<size_t>(msg.GetLength()));
        const long seq = strtol(Tag(text, tag).c_str(), nullptr, 10);
        if (seq < firstSeq || seq >= firstSeq + n) {
            ++b->strays;
            continue;
        }
        Board::Entry& e = b->entry[seq - firstSeq];
        std::atomic<int>& count = receipt ? e.receipts : e.forwards;
        if (count.fetch_add(1) != 0) {
            ++b->duplicates;
            continue;
        }
        if (receipt) {
            e.receiptNs = now;
            if (Tag(text, "C42") != "0001")
                ++b->badReceipts;
        }
        RaiseTo(b->lastNs, now);
        ++total;
    }
}

// Puts the run's messages, at most window of them without a receipt.
void Feed(Board* b, long firstSeq, int n, int window)
{
    MQAgent agent(kQmgr);
    for (int i = 0; i < n; ++i) {
        while (i - b->receipts.load() >= window)
            usleep(50);
        const std::string text = Credit(firstSeq + i);
        b->entry[i].putNs = NowNs();
        if (agent.PutMsg(kRecvQueue, text.c_str(), nullptr, static_cast<int>(text.size()), nullptr) != 0)
            Fail(std::string("the feeder: the put to ") + kRecvQueue + " failed: " + std::string(agent.GetErrorText()));
    }
}

// One measured run with `receivers` Inbounders on the receive queue: a
// feeding process (the sending bank), one taking the receipts off the
// sender's queue and one taking the forwards off the receiver's queue, at
// once, so the bench does not pace the receivers.
E2eResult RunE2e(const Options& o, int receivers, long firstSeq)
{
    std::vector<pid_t> inbounders;
    for (int i = 1; i <= receivers; ++i)
        inbounders.push_back(Spawn(o.centre, "Inbounder", {kRecvQueue, std::to_string(i)},
                                   o.centre.work + "/inbounder" + std::to_string(i) + ".log"));
    {
        // Warm up: the receivers' connections, the prepared statements.
        MQAgent putter(kQmgr), getter(kQmgr);
        const int kWarmUp = 20 * receivers;
        Drive(putter, getter, firstSeq - kWarmUp, kWarmUp, receivers);
        if (TakeForwards(getter, kWarmUp) != kWarmUp)
            Fail("the warm-up messages were not forwarded");
    }

    const size_t bytes = sizeof(Board) + sizeof(Board::Entry) * static_cast<size_t>(o.n);
    void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        Fail("mmap failed");
    Board* b = new (mem) Board();
    b->entry = new (static_cast<char*>(mem) + sizeof(Board)) Board::Entry[o.n]();

    const int64_t start = NowNs();
    std::vector<pid_t> kids = {
        Child(o.centre, [&] { Collect(kSenderQueue, "OLZ", true, b, firstSeq, o.n); }),
        Child(o.centre, [&] { Collect(kReceiverQueue, "CLZ", false, b, firstSeq, o.n); }),
        Child(o.centre, [&] { Feed(b, firstSeq, o.n, o.window); }),
    };
    const char* const kKidNames[] = {"the receipt reader", "the forward reader", "the feeder"};
    // Whichever process ends first: a process of the run that failed, or a
    // receiver that ended during the run, fails the run at once.
    for (size_t left = kids.size(); left > 0;) {
        int status = 0;
        const pid_t p = waitpid(-1, &status, 0);
        if (p < 0) {
            if (errno == EINTR)
                continue;
            Fail("waiting for the processes of the run failed");
        }
        Forget(p);
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const std::string how = HowEnded(status);
        const auto kid = std::find(kids.begin(), kids.end(), p);
        if (kid != kids.end()) {
            --left;
            if (!ok)
                Fail(std::string(kKidNames[kid - kids.begin()]) + " failed (" + how + ")");
            continue;
        }
        const auto rcv = std::find(inbounders.begin(), inbounders.end(), p);
        if (rcv != inbounders.end())
            Fail("Inbounder " + std::to_string(rcv - inbounders.begin() + 1) + " ended during the run (" + how +
                 "; see " + o.centre.work + "/inbounder" + std::to_string(rcv - inbounders.begin() + 1) + ".log)");
    }
    for (pid_t p : inbounders)
        kill(p, SIGTERM);
    for (pid_t p : inbounders) {
        waitpid(p, nullptr, 0);
        Forget(p);
    }

    E2eResult res;
    res.receivers = receivers;
    res.seconds = static_cast<double>(b->lastNs.load() - start) / 1e9;
    res.rate = o.n / res.seconds;
    std::vector<double> lat;
    for (int i = 0; i < o.n; ++i) {
        const Board::Entry& e = b->entry[i];
        if (e.receipts.load() == 1 && e.forwards.load() == 1)
            ++res.forwarded;
        if (e.receipts.load() >= 1)
            lat.push_back(static_cast<double>(e.receiptNs.load() - e.putNs.load()) / 1e6);
    }
    res.received = static_cast<int>(lat.size()) - b->badReceipts.load();
    res.duplicates = b->duplicates.load();
    res.strays = b->strays.load();
    std::sort(lat.begin(), lat.end());
    res.p50 = lat.empty() ? 0 : lat[lat.size() / 2];
    res.p99 = lat.empty() ? 0 : lat[std::min(lat.size() - 1, static_cast<size_t>(lat.size() * 0.99))];
    munmap(mem, bytes);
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
    zub::db::Connection conn(o.centre.db, "qors", "qors");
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

const char* const kUsage =
    "usage: e2e_bench --work DIR --db NAME --bin BINDIR [-n N] [-w W] [-r RECEIVERS,...] [--trace LEVEL]";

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
            o.centre.work = value();
        else if (a == "--db")
            o.centre.db = value();
        else if (a == "--bin")
            o.centre.bin = value();
        else if (a == "-n")
            o.n = atoi(value().c_str());
        else if (a == "-w")
            o.window = atoi(value().c_str());
        else if (a == "--trace")
            o.centre.trace = atoi(value().c_str());
        else if (a == "-r") {
            o.receivers.clear();
            const std::string list = value();
            for (size_t at = 0; at < list.size();) {
                const size_t comma = list.find(',', at);
                o.receivers.push_back(atoi(list.substr(at, comma - at).c_str()));
                at = comma == std::string::npos ? list.size() : comma + 1;
            }
        }
        else
            Fail(kUsage);
    }
    bool receiversOk = !o.receivers.empty();
    for (int r : o.receivers)
        receiversOk = receiversOk && r > 0;
    if (o.centre.work.empty() || o.centre.db.empty() || o.centre.bin.empty() || o.n <= 0 || o.n > 1000000 || o.window <= 0 ||
        !receiversOk)
        Fail(kUsage);
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    SetBench("e2e_bench");
    const Options o = Parse(argc, argv);
    SetUpCentre(o.centre, {"FLOORIN", "FLOOR02", "FLOOR03"});
    std::vector<E2eResult> runs;
    long firstSeq = 10000000L;
    for (int r : o.receivers) {
        runs.push_back(RunE2e(o, r, firstSeq));
        firstSeq += 10000000L;
    }
    const double floor = RunFloor(o);
    printf("end to end: %d credit transfers 001 per run, at most %d without a receipt, trace level %d\n", o.n,
           o.window, o.centre.trace);
    bool ok = true;
    for (const E2eResult& e : runs) {
        printf("  %d receiver(s): %.1f messages/s (%.2f s); put to receipt p50 %.1f ms, p99 %.1f ms; "
               "%.2f of floor, %.2f of one receiver\n",
               e.receivers, e.rate, e.seconds, e.p50, e.p99, e.rate / floor, e.rate / runs.front().rate);
        printf("    receipts 0001 exactly once: %d of %d; forwarded exactly once: %d; duplicates %d, strays %d\n",
               e.received, o.n, e.forwarded, e.duplicates, e.strays);
        ok = ok && e.received == o.n && e.forwarded == o.n && e.duplicates == 0 && e.strays == 0;
    }
    printf("floor (get+commit, insert+commit, 2 x put+commit, alone): %.1f messages/s\n", floor);
    return ok ? 0 : 1;
}
