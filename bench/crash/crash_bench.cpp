// crash_bench: the receiver while its database server crashes. On a work
// folder (queue manager, configuration memory, the database named on the
// command line, served by a PostgreSQL instance of the bench's own), each
// run starts R Inbounders on the receive queue, puts N credit transfers 001
// between two banks that are not the bank under test, at most W of them not
// settled yet, and meanwhile stops the database server at once
// (`pg_ctl stop -m immediate`) K times, spaced over the run by the transfers
// settled, and starts it again after a pause. A receiver that ends is started
// again a second later, as Warden would. Once all is quiet, every transfer
// is counted by its CREDITINFO row, the receipts its sender got, the
// forwards its receiver got and its text parked on the exception queue: it
// must be recorded, answered "0001" and forwarded once, or parked whole with
// nothing of it out.
//
//   crash_bench --work DIR --db NAME --bin BINDIR --pgdata DIR --pgctl PROG
//               [-n N] [-k CRASHES] [-w W] [-r R,...] [--rounds M]
//               [--quiet SECONDS] [--timeout SECONDS] [--seed S] [--trace LEVEL]
//
// Run through bench/crash/run-bench, which makes the database server, the
// command that runs its pg_ctl and a private IPC namespace for the run.
// Exit status 1 unless every transfer of every run is whole.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <new>
#include <random>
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

using namespace bench;
using Clock = std::chrono::steady_clock;

struct Options {
    Centre centre;
    std::string pgdata, pgctl;
    int n = 2000;
    int crashes = 8;
    int window = 16;
    int rounds = 1;
    int quiet = 8;      // seconds without a message or a receiver's start or end
    int timeout = 900;  // seconds a run may take
    unsigned seed = 0;
    std::vector<int> receivers = {4, 1};
};

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

constexpr int64_t kSecond = 1000000000;

// What the processes of a run share (an anonymous shared mapping made
// before they fork). Each kind of message is taken by one reader, so each
// entry's identities are written by one process only.
struct Board {
    std::atomic<bool> stop;           // the readers end at the first empty wait
    std::atomic<int> fed;             // transfers put
    std::atomic<int> settled;         // transfers with a receipt, a forward or a park
    std::atomic<int> strays;          // messages of no transfer of the run
    std::atomic<int64_t> lastNs;      // the last message taken
    struct Entry {
        std::atomic<int> receipts, receiptsOk, receiptIds;  // all, "0001", distinct message ids
        std::atomic<int> forwards, forwardIds;
        std::atomic<int> parked;
        std::atomic<int> settled;
        char receiptId[24], forwardId[24];                   // the first one's message id
    };
    Entry* entry;
};

enum class Kind { Receipt, Forward, Park };

// Takes the messages of one kind off its queue until the bench says stop
// and a wait of a second ends with none.
void Read(Kind kind, Board* b, long firstSeq, int n)
{
    const char* const queue = kind == Kind::Receipt ? kSenderQueue
                              : kind == Kind::Forward ? kReceiverQueue
                                                      : kExceptionQueue;
    MQAgent agent(kQmgr);
    for (;;) {
        CString msg, file;
        int longMsg = 0;
        const int r = agent.GetMsg(queue, msg, file, longMsg, 1, nullptr);
        if (r == 1) {
            if (b->stop.load())
                return;
            continue;
        }
        if (r != 0)
            Fail(std::string("the reader of ") + queue + ": the get failed: " + std::string(agent.GetErrorText()));
        agent.Commit();
        b->lastNs = NowNs();
        const std::string text(msg, static_cast<size_t>(msg.GetLength()));
        const long seq = strtol(Tag(text, kind == Kind::Receipt ? "OLZ" : "CLZ").c_str(), nullptr, 10);
        if (seq < firstSeq || seq >= firstSeq + n) {
            ++b->strays;
            continue;
        }
        Board::Entry& e = b->entry[seq - firstSeq];
        const std::string id = MessageId(text);
        if (kind == Kind::Park) {
            ++e.parked;
        } else {
            std::atomic<int>& count = kind == Kind::Receipt ? e.receipts : e.forwards;
            std::atomic<int>& ids = kind == Kind::Receipt ? e.receiptIds : e.forwardIds;
            char* first = kind == Kind::Receipt ? e.receiptId : e.forwardId;
            // The same message again (a receiver that took over a handling
            // puts a message not marked out again as it was) is one identity.
            if (count.fetch_add(1) == 0) {
                snprintf(first, sizeof e.receiptId, "%s", id.c_str());
                ++ids;
            } else if (id != first) {
                ++ids;
            }
            if (kind == Kind::Receipt && Tag(text, "C42") == "0001")
                ++e.receiptsOk;
        }
        if (e.settled.exchange(1) == 0)
            ++b->settled;
    }
}

// Puts the run's transfers, at most window of them not settled. A transfer
// that never settles (lost) must not stop the feed: after ten seconds
// without a transfer settled, one more may be outstanding.
void Feed(Board* b, long firstSeq, int n, int window)
{
    MQAgent agent(kQmgr);
    int allowance = 0;
    for (int i = 0; i < n; ++i) {
        int seen = b->settled.load();
        int64_t since = NowNs();
        while (i - b->settled.load() - allowance >= window) {
            usleep(200);
            if (b->settled.load() != seen) {
                seen = b->settled.load();
                since = NowNs();
            } else if (NowNs() - since > 10 * kSecond) {
                ++allowance;
                since = NowNs();
            }
        }
        const std::string text = Credit(firstSeq + i);
        if (agent.PutMsg(kRecvQueue, text.c_str(), nullptr, static_cast<int>(text.size()), nullptr) != 0)
            Fail(std::string("the feeder: the put to ") + kRecvQueue + " failed: " + std::string(agent.GetErrorText()));
        b->fed = i + 1;
    }
}

// The run's own log of crashes and receivers: crash.log in the work folder.
void Note(const Options& o, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Note(const Options& o, const char* fmt, ...)
{
    FILE* f = fopen((o.centre.work + "/crash.log").c_str(), "a");
    if (!f)
        return;
    char when[32];
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t{};
    localtime_r(&ts.tv_sec, &t);
    strftime(when, sizeof when, "%H:%M:%S", &t);
    fprintf(f, "%s.%03ld ", when, ts.tv_nsec / 1000000);
    va_list ap;
    va_start(ap, fmt);
    vfprintf(f, fmt, ap);
    va_end(ap);
    fputc('\n', f);
    fclose(f);
}

// The database server, stopped at once (its backends killed, nothing
// flushed that was not) and started again (crash recovery), each through
// pg_ctl run to its end.
void PgCtl(const Options& o, const std::vector<std::string>& args)
{
    const pid_t pid = Spawn(o.centre, o.pgctl, args, o.centre.work + "/pgctl.log");
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Forget(pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("pg_ctl " + args.back() + " failed, " + HowEnded(status) + " (see " + o.centre.work + "/pgctl.log)");
}

void CrashDatabase(const Options& o) { PgCtl(o, {"-D", o.pgdata, "-m", "immediate", "-w", "-t", "60", "stop"}); }

void StartDatabase(const Options& o)
{
    PgCtl(o, {"-D", o.pgdata, "-l", o.pgdata + "/../server.log", "-w", "-t", "60", "start"});
}

// The depth of the receive queue (-1 when it cannot be read).
long RecvDepth()
{
    FILE* p = popen((std::string("mqadmin depth ") + kQmgr + " " + kRecvQueue + " 2>/dev/null").c_str(), "r");
    if (!p)
        return -1;
    long depth = -1;
    if (fscanf(p, "%ld", &depth) != 1)
        depth = -1;
    pclose(p);
    return depth;
}

// The system log's rows by code.
std::map<std::string, int> SysLogCodes(const Options& o)
{
    std::map<std::string, int> codes;
    zub::db::Connection conn(o.centre.db, "qors", "qors");
    zub::db::Statement* stmt = conn.createStatement("SELECT LOGCODE, COUNT(*) FROM SYSLOG GROUP BY LOGCODE");
    zub::db::ResultSet* rs = stmt->executeQuery();
    while (rs->next())
        codes[rs->getString(0)] = rs->getInt(1);
    conn.terminateStatement(stmt);
    conn.commit();
    return codes;
}

// The CREDITINFO rows of the run's transfers, by transfer; and their
// states (PROCSTATE/ERRCODE), for a transfer that is not whole.
void CountRows(const Options& o, long firstSeq, std::vector<int>& rows, std::vector<std::string>& states)
{
    zub::db::Connection conn(o.centre.db, "qors", "qors");
    zub::db::Statement* stmt =
        conn.createStatement(std::string("SELECT SNDEQ, PROCSTATE, ERRCODE FROM CREDITINFO WHERE SNODENO = '") +
                             kSender + "'");
    zub::db::ResultSet* rs = stmt->executeQuery();
    while (rs->next()) {
        const long seq = strtol(rs->getString(0).c_str(), nullptr, 10);
        if (seq < firstSeq || seq >= firstSeq + o.n)
            continue;
        ++rows[seq - firstSeq];
        states[seq - firstSeq] = rs->getString(1) + "/" + rs->getString(2);
    }
    conn.terminateStatement(stmt);
    conn.commit();
}

// Takes what is left on the receive queue once the receivers are stopped
// (nothing, after a quiet end: a text a receiver held under its unit of work
// comes back with the receiver's end); by transfer.
std::vector<int> DrainReceiveQueue(const Centre& c, long firstSeq, int n, int& strays)
{
    std::vector<int> left(static_cast<size_t>(n), 0);
    // The agent's line for a wait that ends empty goes to the run's log,
    // not among the results.
    fflush(stdout);
    const int results = dup(1);
    const int log = open((c.work + "/bench.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (results < 0 || log < 0 || dup2(log, 1) < 0)
        Fail("cannot write " + c.work + "/bench.log");
    close(log);
    MQAgent agent(kQmgr);
    for (;;) {
        CString msg, file;
        int longMsg = 0;
        const int r = agent.GetMsg(kRecvQueue, msg, file, longMsg, 1, nullptr);
        if (r == 1) {
            fflush(stdout);
            dup2(results, 1);
            close(results);
            return left;
        }
        if (r != 0)
            Fail(std::string("the get from ") + kRecvQueue + " failed: " + std::string(agent.GetErrorText()));
        agent.Commit();
        const std::string text(msg, static_cast<size_t>(msg.GetLength()));
        const long seq = strtol(Tag(text, "CLZ").c_str(), nullptr, 10);
        if (seq < firstSeq || seq >= firstSeq + n)
            ++strays;
        else
            ++left[seq - firstSeq];
    }
}

struct RunResult {
    int receivers = 0, crashes = 0, restarts = 0, settledAtEnd = 0;
    double seconds = 0;
    bool quiet = true;  // false: the run did not come to rest within the timeout
    int whole = 0, parked = 0, lost = 0, doubled = 0, incomplete = 0, parkedNotWhole = 0, unhandled = 0,
        strays = 0;
    int repeats = 0, repeated = 0;  // messages got again under their identity; transfers with one
    std::vector<std::string> faults;  // the first transfers that are not whole, described
    std::map<std::string, int> sysLog;  // the system log's rows the run added, by code

    int Failures() const
    {
        return lost + doubled + incomplete + parkedNotWhole + unhandled + strays + (quiet ? 0 : 1);
    }
};

// Sorts each transfer of a run into exactly one of whole, parked, lost,
// doubled, incomplete (a row, but a receipt "0001" or the forward missing),
// parked with something of it out, and unhandled (its text still on the
// receive queue at the end).
void Classify(const Options& o, long firstSeq, const Board* b, const std::vector<int>& left, RunResult& res)
{
    std::vector<int> rows(static_cast<size_t>(o.n), 0);
    std::vector<std::string> states(static_cast<size_t>(o.n));
    CountRows(o, firstSeq, rows, states);
    for (int i = 0; i < o.n; ++i) {
        const Board::Entry& e = b->entry[i];
        const int receipts = e.receipts.load(), ok = e.receiptsOk.load(), forwards = e.forwards.load(),
                  parked = e.parked.load();
        const int again = std::max(0, receipts - e.receiptIds.load()) + std::max(0, forwards - e.forwardIds.load());
        res.repeats += again;
        res.repeated += again > 0 ? 1 : 0;
        const char* what = nullptr;
        if (e.receiptIds.load() > 1 || e.forwardIds.load() > 1 || rows[i] > 1 || parked > 1) {
            ++res.doubled;
            what = "doubled";
        } else if (left[i] > 0) {
            ++res.unhandled;
            what = "unhandled";
        } else if (parked == 1) {
            if (rows[i] == 0 && receipts == 0 && forwards == 0) {
                ++res.parked;
            } else {
                ++res.parkedNotWhole;
                what = "parked, not whole";
            }
        } else if (rows[i] == 1 && ok >= 1 && ok == receipts && forwards >= 1) {
            ++res.whole;
        } else if (rows[i] == 0) {
            ++res.lost;
            what = "lost";
        } else {
            ++res.incomplete;
            what = "incomplete";
        }
        if (what && res.faults.size() < 20) {
            char line[256];
            snprintf(line, sizeof line, "transfer %ld: %s: rows %d%s%s, receipts %d (\"0001\" %d, ids %d), "
                     "forwards %d (ids %d), parked %d, on the receive queue %d",
                     firstSeq + i, what, rows[i], rows[i] ? " " : "", rows[i] ? states[i].c_str() : "", receipts,
                     ok, e.receiptIds.load(), forwards, e.forwardIds.load(), parked, left[i]);
            res.faults.push_back(line);
        }
    }
}

struct Receiver {
    pid_t pid = 0;        // 0 while it waits to be started again
    int64_t restartNs = 0;
};

// One run with `receivers` Inbounders: the feeder and the three readers
// run in processes of their own while the bench's own process crashes the
// database server, starts again the receivers that ended, and waits for
// the run to come to rest.
RunResult RunCrash(const Options& o, int run, int receivers, long firstSeq, std::mt19937& rng)
{
    RunResult res;
    res.receivers = receivers;
    Note(o, "run %d: %d receivers, %d transfers from %ld, %d crashes", run, receivers, o.n, firstSeq, o.crashes);
    const std::map<std::string, int> sysLogBefore = SysLogCodes(o);

    const size_t bytes = sizeof(Board) + sizeof(Board::Entry) * static_cast<size_t>(o.n);
    void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        Fail("mmap failed");
    Board* b = new (mem) Board();
    b->entry = new (static_cast<char*>(mem) + sizeof(Board)) Board::Entry[o.n]();

    std::vector<Receiver> rcv(static_cast<size_t>(receivers));
    const auto startReceiver = [&](size_t i) {
        const std::string no = std::to_string(i + 1);
        rcv[i].pid = Spawn(o.centre, "Inbounder", {kRecvQueue, no},
                           o.centre.work + "/run" + std::to_string(run) + "-inbounder" + no + ".log");
        Note(o, "Inbounder %s started (pid %d)", no.c_str(), rcv[i].pid);
    };
    for (size_t i = 0; i < rcv.size(); ++i)
        startReceiver(i);

    const int64_t start = NowNs();
    b->lastNs = start;
    const pid_t feeder = Child(o.centre, [&] { Feed(b, firstSeq, o.n, o.window); });
    std::vector<pid_t> readers = {
        Child(o.centre, [&] { Read(Kind::Receipt, b, firstSeq, o.n); }),
        Child(o.centre, [&] { Read(Kind::Forward, b, firstSeq, o.n); }),
        Child(o.centre, [&] { Read(Kind::Park, b, firstSeq, o.n); }),
    };

    std::uniform_int_distribution<int64_t> jitter(0, 50 * 1000000LL), pause(200 * 1000000LL, 1500 * 1000000LL);
    bool fed = false, dbUp = true;
    int64_t crashAt = 0, upAt = 0, lastChange = start;
    for (;;) {
        int64_t now = NowNs();
        for (;;) {
            int status = 0;
            const pid_t p = waitpid(-1, &status, WNOHANG);
            if (p <= 0)
                break;
            Forget(p);
            const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (p == feeder) {
                if (!ok)
                    Fail("the feeder failed (" + HowEnded(status) + ")");
                fed = true;
                Note(o, "all %d transfers put", o.n);
                continue;
            }
            if (std::find(readers.begin(), readers.end(), p) != readers.end())
                Fail("a reader failed (" + HowEnded(status) + ")");
            for (size_t i = 0; i < rcv.size(); ++i) {
                if (rcv[i].pid != p)
                    continue;
                // As Warden: started again a second after it ended.
                Note(o, "Inbounder %zu ended (%s)", i + 1, HowEnded(status).c_str());
                rcv[i].pid = 0;
                rcv[i].restartNs = now + kSecond;
                lastChange = now;
                ++res.restarts;
            }
        }
        for (size_t i = 0; i < rcv.size(); ++i) {
            if (rcv[i].pid == 0 && now >= rcv[i].restartNs) {
                startReceiver(i);
                lastChange = now;
            }
        }

        // The k-th crash comes once k/(K+1) of the transfers have settled
        // (so the receivers came back and went on between two crashes), a
        // random moment later, so that each meets the receivers at work at
        // another step of a handling.
        if (dbUp && res.crashes < o.crashes &&
            static_cast<long>(b->settled.load()) * (o.crashes + 1) >= static_cast<long>(o.n) * (res.crashes + 1)) {
            if (crashAt == 0)
                crashAt = now + jitter(rng);
            if (now >= crashAt) {
                CrashDatabase(o);
                ++res.crashes;
                Note(o, "database server crashed (%d of %d), %d transfers put, %d settled", res.crashes,
                     o.crashes, b->fed.load(), b->settled.load());
                dbUp = false;
                crashAt = 0;
                upAt = NowNs() + pause(rng);
            }
        }
        if (!dbUp && now >= upAt) {
            StartDatabase(o);
            Note(o, "database server started again");
            dbUp = true;
            now = NowNs();
            lastChange = now;
        }

        const bool allReceivers =
            std::all_of(rcv.begin(), rcv.end(), [](const Receiver& r) { return r.pid != 0; });
        const int64_t last = std::max(lastChange, b->lastNs.load());
        if (fed && dbUp && res.crashes == o.crashes && allReceivers && now - last >= o.quiet * kSecond) {
            const long depth = RecvDepth();
            if (depth == 0)
                break;
            Note(o, "quiet, but %ld texts on the receive queue", depth);
            lastChange = NowNs();
        }
        if (now - start >= static_cast<int64_t>(o.timeout) * kSecond) {
            res.quiet = false;
            Note(o, "no rest within %d s", o.timeout);
            if (!dbUp) {
                StartDatabase(o);
                dbUp = true;
            }
            break;
        }
        usleep(10000);
    }
    res.seconds = static_cast<double>(b->lastNs.load() - start) / 1e9;

    // The receivers first, so that nothing comes after the readers' last
    // look; then the readers take what is left and end.
    for (Receiver& r : rcv)
        if (r.pid != 0)
            kill(r.pid, SIGTERM);
    for (Receiver& r : rcv) {
        if (r.pid != 0) {
            waitpid(r.pid, nullptr, 0);
            Forget(r.pid);
        }
    }
    if (!fed) {
        kill(feeder, SIGKILL);
        waitpid(feeder, nullptr, 0);
        Forget(feeder);
    }
    b->stop = true;
    for (pid_t p : readers) {
        int status = 0;
        waitpid(p, &status, 0);
        Forget(p);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            Fail("a reader failed (" + HowEnded(status) + ")");
    }

    res.settledAtEnd = b->settled.load();
    res.strays = b->strays.load();
    const std::vector<int> left = DrainReceiveQueue(o.centre, firstSeq, o.n, res.strays);
    Classify(o, firstSeq, b, left, res);
    for (const auto& [code, count] : SysLogCodes(o)) {
        const auto before = sysLogBefore.find(code);
        const int added = count - (before == sysLogBefore.end() ? 0 : before->second);
        if (added > 0)
            res.sysLog[code] = added;
    }
    munmap(mem, bytes);
    Note(o, "run %d: %s", run, res.Failures() ? "failed" : "whole");
    return res;
}

const char* const kUsage =
    "usage: crash_bench --work DIR --db NAME --bin BINDIR --pgdata DIR --pgctl PROG [-n N] [-k CRASHES] [-w W]\n"
    "                   [-r RECEIVERS,...] [--rounds M] [--quiet SECONDS] [--timeout SECONDS] [--seed S]\n"
    "                   [--trace LEVEL]";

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
        else if (a == "--pgdata")
            o.pgdata = value();
        else if (a == "--pgctl")
            o.pgctl = value();
        else if (a == "-n")
            o.n = atoi(value().c_str());
        else if (a == "-k")
            o.crashes = atoi(value().c_str());
        else if (a == "-w")
            o.window = atoi(value().c_str());
        else if (a == "--rounds")
            o.rounds = atoi(value().c_str());
        else if (a == "--quiet")
            o.quiet = atoi(value().c_str());
        else if (a == "--timeout")
            o.timeout = atoi(value().c_str());
        else if (a == "--seed")
            o.seed = static_cast<unsigned>(strtoul(value().c_str(), nullptr, 10));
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
        } else
            Fail(kUsage);
    }
    bool receiversOk = !o.receivers.empty();
    for (int r : o.receivers)
        receiversOk = receiversOk && r > 0 && r <= 16;
    if (o.centre.work.empty() || o.centre.db.empty() || o.centre.bin.empty() || o.pgdata.empty() ||
        o.pgctl.empty() || o.n <= 0 || o.n > 100000 || o.crashes < 0 || o.crashes > 100 || o.window <= 0 ||
        o.rounds <= 0 || o.rounds > 100 || o.quiet < 1 || o.timeout < 10 || !receiversOk)
        Fail(kUsage);
    if (o.seed == 0)
        o.seed = static_cast<unsigned>(time(nullptr));
    return o;
}

void Print(const Options& o, int run, int runs, const RunResult& r)
{
    printf("run %d of %d: %d receiver(s), %d transfers, %d crashes, %d receiver restarts, %.1f s%s\n", run, runs,
           r.receivers, o.n, r.crashes, r.restarts, r.seconds, r.quiet ? "" : ", NOT QUIET within the timeout");
    printf("  whole %d, parked %d, lost %d, doubled %d, incomplete %d, parked not whole %d, unhandled %d; "
           "repeats %d (of %d transfers), strays %d: %s\n",
           r.whole, r.parked, r.lost, r.doubled, r.incomplete, r.parkedNotWhole, r.unhandled, r.repeats,
           r.repeated, r.strays,
           r.Failures() ? "FAILED" : "ok");
    for (const std::string& f : r.faults)
        printf("    %s\n", f.c_str());
    if (!r.sysLog.empty()) {
        printf("  system log rows added:");
        for (const auto& [code, count] : r.sysLog)
            printf(" %s x%d", code.c_str(), count);
        printf("\n");
    }
    fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    SetBench("crash_bench");
    const Options o = Parse(argc, argv);
    SetUpCentre(o.centre, {});
    std::mt19937 rng(o.seed);
    printf("crash bench: %d credit transfers 001 a run, %d crashes a run, at most %d not settled, "
           "receivers %s x %d round(s), seed %u\n",
           o.n, o.crashes, o.window,
           [&] {
               std::string s;
               for (int r : o.receivers)
                   s += (s.empty() ? "" : ",") + std::to_string(r);
               return s;
           }()
               .c_str(),
           o.rounds, o.seed);
    fflush(stdout);
    const int runs = o.rounds * static_cast<int>(o.receivers.size());
    int failures = 0, run = 0;
    long firstSeq = 10000000L;
    for (int round = 0; round < o.rounds; ++round) {
        for (int r : o.receivers) {
            ++run;
            const RunResult res = RunCrash(o, run, r, firstSeq, rng);
            Print(o, run, runs, res);
            if (res.Failures())
                ++failures;
            firstSeq += 10000000L;
        }
    }
    printf("crash bench: %d runs, %d failures\n", runs, failures);
    return failures ? 1 : 0;
}
