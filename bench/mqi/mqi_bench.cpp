// Throughput of the local queue manager against the floor the disk sets.
//
//   mqi_bench [MESSAGES] [FOLDER] [PRODUCERS CONSUMERS]
//
// Measures, in one run on the same disk (FOLDER, default a new folder
// under the current one):
//   - bare durable SQLite commits (WAL, synchronous=FULL, one small insert
//     per transaction): the floor every durable MQI commit stands on;
//   - one process: persistent put + MQCMIT, then get + MQCMIT;
//   - 4 producer + 4 consumer processes (or as many as given) at once: put + MQCMIT and
//     get + MQCMIT, messages per second through the queue.
// Messages are 512-byte texts. Prints one line per figure.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Admin.h"
#include "cmqc.h"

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
    std::string folder = argc > 2 ? argv[2] : "./mqi-bench." + std::to_string(getpid());
    if (mkdir(folder.c_str(), 0777) != 0)
        die("cannot create " + folder);
    setenv("MQ_ROOT", (folder + "/mq").c_str(), 1);
    std::string err;
    mqi::Admin admin;
    if (!mqi::Admin::create("BENCH", err) || !admin.open("BENCH", err) || !admin.define("Q.ONE", 1000000, 4096, err) ||
        !admin.define("Q.MANY", 1000000, 4096, err))
        die(err);
    const std::string text(512, 'm');

    double floor = bareCommits(folder, n);
    std::printf("bare durable SQLite commits/s:        %8.0f\n", floor);

    double t0 = seconds();
    {
        Conn c("Q.ONE");
        for (int i = 0; i < n; ++i)
            c.putCommit(text);
    }
    double put1 = n / (seconds() - t0);
    t0 = seconds();
    {
        Conn c("Q.ONE");
        for (int i = 0; i < n; ++i)
            if (!c.getCommit(0))
                die("queue ran dry");
    }
    double get1 = n / (seconds() - t0);
    std::printf("1 process  put+commit msgs/s:         %8.0f  (%.2f of floor)\n", put1, put1 / floor);
    std::printf("1 process  get+commit msgs/s:         %8.0f  (%.2f of floor)\n", get1, get1 / floor);

    t0 = seconds();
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
    std::printf("%d+%d processes, msgs/s through queue:  %8.0f  (%.2f of floor; %.0f commits/s)\n", producers,
                consumers, through, through / floor, 2 * through);
    return 0;
}
