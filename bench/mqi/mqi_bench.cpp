// Throughput of the local queue manager against the floor the disk sets.
//
//   mqi_bench [MESSAGES] [FOLDER] [PRODUCERS CONSUMERS]
//
// Measures, in one run on the same disk (FOLDER, default a new folder
// under the current one):
//   - the bare sync rate of the disk: one process overwriting 512 bytes of a
//     file and syncing it (fdatasync), as often as it can;
//   - bare durable SQLite commits (WAL, synchronous=FULL, one small insert
//     per transaction);
//   - by 1, 4 and 16 processes at once: persistent put + MQCMIT (MESSAGES
//     in all, shared out), then get + MQCMIT of those messages, set against
//     the bare sync rate measured again just before;
//   - 4 producer + 4 consumer processes (or as many as given) at once: put + MQCMIT and
//     get + MQCMIT, messages per second through the queue.
// Messages are 512-byte texts. Prints one line per figure, with its ratio to
// the bare sync rate and (where the store counts them) the durable calls
// (MQCMIT here) of all processes per sync of the log.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Admin.h"
#include "cmqc.h"
#if __has_include("LogSync.h")
#include "LogSync.h"
#define HAVE_LOG_SYNC 1
#endif

namespace {

double seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void die(const std::string& what)
{
    std::fprintf(stderr, "mqi_bench: %s\n", what.c_str());
    std::exit(1);
}

// Durable calls per sync of the log since the last call, as the store
// counts them; 0 where it does not.
double commitsPerSync(const std::string& qmgrFolder)
{
#ifdef HAVE_LOG_SYNC
    static uint64_t commits = 0, syncs = 0;
    mqi::LogSync counts;
    if (!counts.open(qmgrFolder))
        return 0;
    uint64_t c = counts.coverCount() - commits, s = counts.syncCount() - syncs;
    commits += c;
    syncs += s;
    return s ? static_cast<double>(c) / static_cast<double>(s) : 0;
#else
    (void)qmgrFolder;
    return 0;
#endif
}

std::string shared(double callsPerSync)
{
    if (callsPerSync <= 0)
        return "";
    char text[64];
    std::snprintf(text, sizeof text, "; %.1f durable calls per sync", callsPerSync);
    return text;
}

double bareSyncs(const std::string& folder, int n)
{
    std::string path = folder + "/bare.sync";
    int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        die("cannot create " + path);
    char block[512];
    std::memset(block, 's', sizeof block);
    // The file is written once first, so the timed syncs overwrite in place
    // as a reused log does.
    for (int i = 0; i < 64; ++i)
        if (::pwrite(fd, block, sizeof block, i * 512) != 512)
            die("write " + path);
    ::fsync(fd);
    double t0 = seconds();
    for (int i = 0; i < n; ++i) {
        if (::pwrite(fd, block, sizeof block, (i % 64) * 512) != 512 || ::fdatasync(fd) != 0)
            die("write/sync " + path);
    }
    double rate = n / (seconds() - t0);
    ::close(fd);
    return rate;
}

double bareCommits(const std::string& folder, int n)
{
    sqlite3* db = nullptr;
    std::string path = folder + "/bare.db";
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        die("sqlite open");
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE t(id INTEGER PRIMARY KEY, v BLOB)", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(v) VALUES(zeroblob(512))", -1, &ins, nullptr);
    double t0 = seconds();
    for (int i = 0; i < n; ++i) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_step(ins);
        sqlite3_reset(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    double rate = n / (seconds() - t0);
    sqlite3_finalize(ins);
    sqlite3_close(db);
    return rate;
}

struct Conn {
    MQHCONN h;
    MQHOBJ in, out;
    Conn(const char* queue)
    {
        MQLONG cc, rc;
        MQCONN("BENCH", &h, &cc, &rc);
        if (cc == MQCC_FAILED)
            die("MQCONN " + std::to_string(rc));
        MQOD od = {MQOD_DEFAULT};
        std::strcpy(od.ObjectName, queue);
        MQOPEN(h, &od, MQOO_OUTPUT, &out, &cc, &rc);
        MQOD od2 = {MQOD_DEFAULT};
        std::strcpy(od2.ObjectName, queue);
        MQOPEN(h, &od2, MQOO_INPUT_AS_Q_DEF, &in, &cc, &rc);
        if (cc == MQCC_FAILED)
            die("MQOPEN " + std::to_string(rc));
    }
    ~Conn()
    {
        MQLONG cc, rc;
        MQDISC(&h, &cc, &rc);
    }
    void putCommit(const std::string& data)
    {
        MQMD md = {MQMD_DEFAULT};
        MQPMO pmo = {MQPMO_DEFAULT};
        md.Persistence = MQPER_PERSISTENT;
        pmo.Options = MQPMO_SYNCPOINT;
        MQLONG cc, rc;
        MQPUT(h, out, &md, &pmo, static_cast<MQLONG>(data.size()), const_cast<char*>(data.data()), &cc, &rc);
        if (cc != MQCC_OK)
            die("MQPUT " + std::to_string(rc));
        MQCMIT(h, &cc, &rc);
    }
    bool getCommit(MQLONG waitMs)
    {
        MQMD md = {MQMD_DEFAULT};
        MQGMO gmo = {MQGMO_DEFAULT};
        gmo.Options = MQGMO_SYNCPOINT | (waitMs ? MQGMO_WAIT : 0);
        gmo.WaitInterval = waitMs;
        char buf[4096];
        MQLONG len, cc, rc;
        MQGET(h, in, &md, &gmo, sizeof buf, buf, &len, &cc, &rc);
        if (rc == MQRC_NO_MSG_AVAILABLE)
            return false;
        if (cc != MQCC_OK)
            die("MQGET " + std::to_string(rc));
        MQCMIT(h, &cc, &rc);
        return true;
    }
};

// Runs `n` copies of body(i) as processes and waits for them.
template <typename F>
void processes(int n, F body)
{
    std::vector<pid_t> kids;
    for (int i = 0; i < n; ++i) {
        pid_t p = fork();
        if (p == 0) {
            body(i);
            _exit(0);
        }
        kids.push_back(p);
    }
    for (pid_t p : kids) {
        int st;
        waitpid(p, &st, 0);
        if (!WIFEXITED(st) || WEXITSTATUS(st) != 0)
            die("a worker process failed");
    }
}

} // namespace

int main(int argc, char** argv)
{
    int n = argc > 1 ? std::atoi(argv[1]) : 4000;
    int producers = argc > 4 ? std::atoi(argv[3]) : 4, consumers = argc > 4 ? std::atoi(argv[4]) : 4;
    // The default folder is named by mkdtemp, not after the pid: in a PID
    // namespace of its own every run would have the same name.
    std::string folder;
    if (argc > 2) {
        folder = argv[2];
        if (mkdir(folder.c_str(), 0777) != 0)
            die("cannot create " + folder);
    } else {
        char tmpl[] = "./mqi-bench.XXXXXX";
        if (mkdtemp(tmpl) == nullptr)
            die("cannot create a folder ./mqi-bench.*");
        folder = tmpl;
    }
    setenv("MQ_ROOT", (folder + "/mq").c_str(), 1);
    std::string err;
    mqi::Admin admin;
    const int kProcs[] = {1, 4, 16};
    if (!mqi::Admin::create("BENCH", err) || !admin.open("BENCH", err) || !admin.define("Q.MANY", 1000000, 4096, err))
        die(err);
    for (int p : kProcs)
        if (!admin.define("Q." + std::to_string(p), 1000000, 4096, err))
            die(err);
    const std::string text(512, 'm');

    double sync = bareSyncs(folder, n);
    std::printf("bare syncs/s (512-byte write + fdatasync):  %8.0f\n", sync);
    double floor = bareCommits(folder, n);
    std::printf("bare durable SQLite commits/s:              %8.0f  (%.2f of sync)\n", floor, floor / sync);

    const std::string qmgrFolder = folder + "/mq/BENCH";
    commitsPerSync(qmgrFolder);
    for (int p : kProcs) {
        const std::string queue = "Q." + std::to_string(p);
        const int each = n / p;
        // The disk's sync rate swings within seconds on a shared machine:
        // each pair of figures is set against the rate measured next to it.
        sync = bareSyncs(folder, n / 2);
        std::printf("bare syncs/s just before:                   %8.0f\n", sync);
        double t0 = seconds();
        processes(p, [&](int) {
            Conn c(queue.c_str());
            for (int k = 0; k < each; ++k)
                c.putCommit(text);
        });
        double put = each * p / (seconds() - t0);
        double putShare = commitsPerSync(qmgrFolder);
        t0 = seconds();
        processes(p, [&](int) {
            Conn c(queue.c_str());
            for (int k = 0; k < each; ++k)
                if (!c.getCommit(0))
                    die("queue ran dry");
        });
        double get = each * p / (seconds() - t0);
        double getShare = commitsPerSync(qmgrFolder);
        std::printf("%2d process(es) put+commit msgs/s:          %8.0f  (%.2f of sync%s)\n", p, put, put / sync,
                    shared(putShare).c_str());
        std::printf("%2d process(es) get+commit msgs/s:          %8.0f  (%.2f of sync%s)\n", p, get, get / sync,
                    shared(getShare).c_str());
    }

    sync = bareSyncs(folder, n / 2);
    std::printf("bare syncs/s just before:                   %8.0f\n", sync);
    double t0 = seconds();
    processes(producers + consumers, [&](int i) {
        Conn c("Q.MANY");
        if (i < producers) {
            for (int k = 0; k < n / producers; ++k)
                c.putCommit(text);
        } else {
            while (c.getCommit(1000)) {
            }
        }
    });
    double elapsed = seconds() - t0 - 1.0; // the consumers' last empty wait
    double through = (n / producers * producers) / elapsed;
    std::printf("%d+%d processes, msgs/s through queue:        %8.0f  (%.2f of sync; %.0f commits/s)\n", producers,
                consumers, through, through / sync, 2 * through);
    return 0;
}
