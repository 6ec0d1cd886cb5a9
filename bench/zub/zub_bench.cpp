// The cost of the zub layer over plain libpq, same statements, same run,
// measured in pairs (see paired):
//   InsertCommit   one row written and committed (the message record's way)
//   SelectByKey    one row read by its key (findByPK)
//   UnitOfWork5    five rows written, then one commit (savepoints at work)
// The zub side goes the way a row class goes: create the statement from
// Oracle SQL, bind, execute, read, release. The libpq side prepares once and
// runs the same statements with PQexecPrepared.
//
// Needs a database made by dbinit: ZUB_BENCH_DB (and PGHOST); see run-bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "zub.h"

namespace {

const char* env(const char* name, const char* def) {
    const char* v = std::getenv(name);
    return v && *v ? v : def;
}

const std::string kZubInsert = "INSERT INTO bench_t (K, A, B, N, T) VALUES (:0, :1, :2, :3, :4)";
const std::string kZubSelect = "SELECT K, A, B, N, T FROM bench_t WHERE K=:1";
const char* kPgInsert = "INSERT INTO bench_t (K, A, B, N, T) VALUES ($1, $2, $3, $4, $5)";
const char* kPgSelect = "SELECT K, A, B, N, T FROM bench_t WHERE K=$1";
constexpr int kRows = 10000;
int nextKey = 1000000;

zub::db::Connection& zubConn() {
    static zub::db::Connection c(env("ZUB_BENCH_DB", "zub_bench"), env("ZUB_BENCH_USER", "qors"),
                                 env("ZUB_BENCH_PASSWORD", "qors"));
    return c;
}

PGconn* pgConn() {
    static PGconn* c = [] {
        std::string info = std::string("dbname=") + env("ZUB_BENCH_DB", "zub_bench") + " user=" +
                           env("ZUB_BENCH_USER", "qors") + " password=" + env("ZUB_BENCH_PASSWORD", "qors") +
                           " client_encoding=GBK";
        PGconn* p = PQconnectdb(info.c_str());
        if (PQstatus(p) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(p));
        PQclear(PQprepare(p, "ins", kPgInsert, 5, nullptr));
        PQclear(PQprepare(p, "sel", kPgSelect, 1, nullptr));
        return p;
    }();
    return c;
}

void pgOk(PGresult* r) {
    ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
        std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg);
    }
    PQclear(r);
}

void zubInsert(int key) {
    zub::db::Connection& c = zubConn();
    zub::db::Statement* s = c.createStatement(kZubInsert);
    s->setInt(0, key);
    s->setString(1, "中文名称");
    s->setInt(2, key % 100);
    s->setDouble(3, 1234.56);
    s->setDatetime(4, zub::Datetime(2024, 1, 2, 3, 4, 5));
    s->executeUpdate();
    c.terminateStatement(s);
}

void pgInsert(int key) {
    const std::string k = std::to_string(key), b = std::to_string(key % 100);
    const char* v[5] = {k.c_str(), "中文名称", b.c_str(), "1234.56", "2024-01-02 03:04:05"};
    pgOk(PQexecPrepared(pgConn(), "ins", 5, v, nullptr, nullptr, 0));
}

// One operation done both ways, alternately (zub first on even iterations,
// libpq first on odd ones), each timed on its own: a machine busy with other
// work slows both sides alike. Reports the median time of each side in
// microseconds and zub's extra cost over libpq in percent.
// Also the client's own CPU time per operation (the layer's work, free of
// the server's and the scheduler's share).
double cpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

template <class ZubOp, class PgOp>
void paired(benchmark::State& st, ZubOp zubOp, PgOp pgOp) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> z, p, zc, pc;
    bool zubFirst = true;
    for (auto _ : st) {
        for (int side = 0; side < 2; ++side) {
            const bool runZub = (side == 0) == zubFirst;
            const double c0 = cpuMicros();
            auto t0 = Clock::now();
            if (runZub) zubOp();
            else pgOp();
            double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            (runZub ? z : p).push_back(us);
            (runZub ? zc : pc).push_back(cpuMicros() - c0);
        }
        zubFirst = !zubFirst;
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double mz = median(z), mp = median(p);
    st.counters["zub_us"] = mz;
    st.counters["libpq_us"] = mp;
    st.counters["extra_pct"] = (mz / mp - 1) * 100;
    st.counters["zub_cpu_us"] = median(zc);
    st.counters["libpq_cpu_us"] = median(pc);
}

void BM_InsertCommit(benchmark::State& st) {
    paired(
        st,
        [] {
            zubInsert(++nextKey);
            zubConn().commit();
        },
        [] {
            pgOk(PQexec(pgConn(), "BEGIN"));
            pgInsert(++nextKey);
            pgOk(PQexec(pgConn(), "COMMIT"));
        });
}

void BM_UnitOfWork5(benchmark::State& st) {
    paired(
        st,
        [] {
            for (int i = 0; i < 5; ++i) zubInsert(++nextKey);
            zubConn().commit();
        },
        [] {
            pgOk(PQexec(pgConn(), "BEGIN"));
            for (int i = 0; i < 5; ++i) pgInsert(++nextKey);
            pgOk(PQexec(pgConn(), "COMMIT"));
        });
}

int selectKey = 0;

void BM_SelectByKey(benchmark::State& st) {
    paired(
        st,
        [] {
            zub::db::Connection& c = zubConn();
            zub::db::Statement* s = c.createStatement(kZubSelect);
            s->setInt(0, selectKey++ % kRows + 1);
            zub::db::ResultSet* rs = s->executeQuery();
            if (!rs->next()) throw std::runtime_error("row missing");
            benchmark::DoNotOptimize(rs->getInt(0));
            benchmark::DoNotOptimize(rs->getString(1));
            benchmark::DoNotOptimize(rs->getInt(2));
            benchmark::DoNotOptimize(rs->getDouble(3));
            benchmark::DoNotOptimize(rs->getDatetime(4));
            c.terminateStatement(s);
        },
        [] {
            const std::string key = std::to_string(selectKey++ % kRows + 1);
            const char* v[1] = {key.c_str()};
            PGresult* r = PQexecPrepared(pgConn(), "sel", 1, v, nullptr, nullptr, 0);
            if (PQntuples(r) != 1) throw std::runtime_error("row missing");
            benchmark::DoNotOptimize(std::atoi(PQgetvalue(r, 0, 0)));
            benchmark::DoNotOptimize(std::string(PQgetvalue(r, 0, 1), PQgetlength(r, 0, 1)));
            benchmark::DoNotOptimize(std::atoi(PQgetvalue(r, 0, 2)));
            benchmark::DoNotOptimize(std::strtod(PQgetvalue(r, 0, 3), nullptr));
            benchmark::DoNotOptimize(zub::Datetime::parse(PQgetvalue(r, 0, 4)));
            PQclear(r);
        });
}

BENCHMARK(BM_InsertCommit)->UseRealTime()->MinTime(3);
BENCHMARK(BM_SelectByKey)->UseRealTime()->MinTime(3);
BENCHMARK(BM_UnitOfWork5)->UseRealTime()->MinTime(3);

} // namespace

int main(int argc, char** argv) {
    zub::db::Connection& c = zubConn();
    c.execute("DROP TABLE IF EXISTS bench_t");
    c.execute("CREATE TABLE bench_t (K integer PRIMARY KEY, A varchar(40), B integer, N double precision, "
              "T timestamp(0))");
    c.execute("INSERT INTO bench_t SELECT g, 'row ' || g, g % 100, g * 1.5, LOCALTIMESTAMP(0) "
              "FROM generate_series(1, " + std::to_string(kRows) + ") g");
    c.commit();
    pgConn();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
