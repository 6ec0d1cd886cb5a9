// A PostgreSQL server of one test case's own, for the cases that crash the
// server: crashing the run's shared one would break every test beside them.
// It is made as the suite's instance is (platform/db/pg-instance, in a
// short random folder under /tmp owned by postgres), with one database
// loaded by dbinit (the schema, no seed rows) for the application role.
// Nothing but the case itself writes to the server: autovacuum is off, and
// with wal_level minimal no snapshot of running transactions is logged (and
// flushed) every 15 s.
#pragma once

#include <glob.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "vorn_test/support.h"

namespace zubtest {

class PrivateServer {
public:
    PrivateServer() : dir_("/tmp/" + vorn::test::randomName("zc", 4)) {
        start();
        check(vorn::test::runProgramSameIpc(dbinitPath(), {kDb}, superuser(), 120), "dbinit");
        for (const char* setting : {"autovacuum = off", "wal_level = minimal", "max_wal_senders = 0"})
            psql(std::string("ALTER SYSTEM SET ") + setting);
        check(vorn::test::runProgramSameIpc(pgInstance(), {"stop", dir_}, {}, 120), "pg-instance stop");
        start();
    }
    ~PrivateServer() {
        vorn::test::runProgramSameIpc(pgInstance(), {"stop", dir_}, {}, 120);
        vorn::test::runProgramSameIpc("rm", {"-rf", dir_}, {}, 60);
    }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    static constexpr const char* kDb = "zc";

    void start() { check(vorn::test::runProgramSameIpc(pgInstance(), {"start", dir_}, {}, 120), "pg-instance start"); }
    // The server ends at once, as in a crash: no checkpoint, nothing of the
    // WAL buffers written, every session cut.
    void crash() {
        check(vorn::test::runProgramSameIpc("runuser", {"-u", "postgres", "--", pgCtl(), "-D", dir_ + "/data", "-m",
                                                        "immediate", "-w", "stop"},
                                            {}, 120),
              "pg_ctl stop -m immediate");
    }
    // SQL as the superuser in the database; unaligned, tuples only.
    std::string psql(const std::string& sql) const {
        vorn::test::Env env = superuser();
        const vorn::test::ProcResult r = vorn::test::runProgramSameIpc(
            "psql", {"-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-d", kDb, "-c", sql}, env, 120);
        check(r, "psql " + sql);
        std::string out = r.out;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // A superuser session that runs `sql` and then sleeps, holding what it
    // took; true once it sleeps. It ends with the server or the object.
    bool hold(vorn::test::BackgroundProcess& session, const std::string& sql) const {
        session.start("psql", {"-X", "-q", "-d", kDb, "-c", sql + "; SELECT pg_sleep(600)"}, superuser(), "", false);
        return vorn::test::waitFor([&] {
            return psql("SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep'") == "1";
        }, 30);
    }
    // The environment of a program of the centre reaching the database.
    vorn::test::Env env() const {
        return {{"PGHOST", dir_}, {"PGDATABASE", kDb}, {"PGPASSFILE", dir_ + "/pgpass"}};
    }

private:
    vorn::test::Env superuser() const {
        vorn::test::Env e = env();
        e["PGUSER"] = "postgres";
        return e;
    }
    static void check(const vorn::test::ProcResult& r, const std::string& what) {
        if (r.exitCode != 0) throw std::runtime_error(what + " failed: " + r.err);
    }
    static std::string pgInstance() { return vorn::test::sourcePath("platform/db/pg-instance"); }
    static std::string dbinitPath() { return vorn::test::sourcePath("platform/db/dbinit"); }
    static std::string pgCtl() {
        glob_t g{};
        std::string path = "pg_ctl";
        if (::glob("/usr/lib/postgresql/*/bin/pg_ctl", 0, nullptr, &g) == 0 && g.gl_pathc > 0)
            path = g.gl_pathv[g.gl_pathc - 1];
        ::globfree(&g);
        return path;
    }

    std::string dir_;
};

} // namespace zubtest
