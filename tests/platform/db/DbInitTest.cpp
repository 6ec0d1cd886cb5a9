// dbinit and the schema files: every schema and seed file loads, loading
// them again changes nothing, and the application role owns what it uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "vorn_test/support.h"
#include "zub.h"

using vorn::test::ProcResult;
using vorn::test::runProgram;

namespace {

ProcResult dbinit(const std::vector<std::string>& args) {
    return runProgram(vorn::test::sourcePath("platform/db/dbinit"), args, {}, 120);
}

// Runs SQL as the superuser in database `db`.
std::string psql(const std::string& db, const std::string& sql) {
    ProcResult r = runProgram("psql", {"-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-d", db, "-c", sql}, {}, 60);
    if (r.exitCode != 0) throw std::runtime_error(r.err);
    while (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
    return r.out;
}

// Schema and rows of `db`, without the random key pg_dump puts around it.
std::string dump(const std::string& db) {
    ProcResult r = runProgram("pg_dump", {"--no-comments", "-d", db}, {}, 60);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string out;
    std::size_t pos = 0;
    while (pos < r.out.size()) {
        std::size_t end = r.out.find('\n', pos);
        if (end == std::string::npos) end = r.out.size();
        std::string line = r.out.substr(pos, end - pos);
        if (line.rfind("\\restrict", 0) != 0 && line.rfind("\\unrestrict", 0) != 0) out += line + "\n";
        pos = end + 1;
    }
    return out;
}

bool canConnect(const std::string& db, const std::string& user, const std::string& password) {
    try {
        zub::db::Connection c(db, user, password);
        return true;
    } catch (const zub::Exception&) {
        return false;
    }
}

TEST(DbInit, LoadsEverySchemaAndSeedFileTwiceWithoutChange) {
    const std::string db = vorn::test::randomName("zschema_");
    ProcResult first = dbinit({db, "--seed"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string before = dump(db);
    ProcResult second = dbinit({db, "--seed"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(dump(db), before);

    EXPECT_EQ(psql("postgres", "SELECT pg_encoding_to_char(encoding), pg_get_userbyid(datdba) FROM pg_database "
                               "WHERE datname = '" + db + "'"),
              "UTF8|qors");
    // Everything in the schema belongs to the application role.
    EXPECT_EQ(psql(db, "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname = 'public' AND pg_get_userbyid(c.relowner) <> 'qors'"), "0");
    EXPECT_EQ(psql(db, "SELECT count(*) FROM pg_proc WHERE pronamespace = 'public'::regnamespace "
                       "AND pg_get_userbyid(proowner) <> 'qors'"), "0");
    EXPECT_EQ(psql(db, "SELECT count(*) FROM pg_operator WHERE oprnamespace = 'public'::regnamespace "
                       "AND pg_get_userbyid(oprowner) <> 'qors'"), "0");

    // The base objects, as the programs reach them.
    {
        zub::db::Connection c(db, "qors", "qors");
        zub::db::SimpleQuery q(&c);
        q.query("SELECT COUNT(*), MIN(dummy) FROM DUAL");
        EXPECT_EQ(q.getResultSet()->getInt(0), 1);
        q.query("SELECT message_seq.NEXTVAL VAL FROM DUAL");
        EXPECT_GT(q.getResultSet()->getInt(0), 0);
        q.query("SELECT strttime FROM nettime WHERE NETNO=1 ");
        EXPECT_EQ(q.getResultSet()->getString(0).size(), 4u);
    }
    psql("postgres", "DROP DATABASE " + db + " WITH (FORCE)");
}

TEST(DbInit, RoleAndPasswordFromTheCommandLine) {
    const std::string db = vorn::test::randomName("zrole_");
    const std::string role = vorn::test::randomName("zr_");
    const std::string pw = "p w'd\"1";
    ProcResult r = dbinit({db, "--user", role, "--password", pw});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(canConnect(db, role, pw));
    EXPECT_FALSE(canConnect(db, role, "qors"));
    EXPECT_EQ(psql("postgres", "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = '" + db + "'"), role);

    // Without --password an existing role keeps its password.
    ASSERT_EQ(dbinit({db, "--user", role}).exitCode, 0);
    EXPECT_TRUE(canConnect(db, role, pw));
    ASSERT_EQ(dbinit({db, "--user", role, "--password", "second"}).exitCode, 0);
    EXPECT_TRUE(canConnect(db, role, "second"));

    // Names that are no plain SQL names are refused before anything runs.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"x; DROP DATABASE postgres"}, {db, "--user", "a\"b"}, {}}) {
        EXPECT_NE(dbinit(bad).exitCode, 0);
    }
    psql("postgres", "DROP DATABASE " + db + " WITH (FORCE)");
    psql("postgres", "DROP ROLE " + role);
}

TEST(PgInstance, StartsOnASocketWithPasswordsReportsStatusAndStops) {
    char tmpl[] = "/tmp/vpg-test.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string inst = vorn::test::sourcePath("platform/db/pg-instance");
    auto run = [&](const std::string& cmd) { return runProgram(inst, {cmd, dir}, {}, 120); };
    auto psqlAs = [&](const std::string& passfile) {
        return runProgram("psql", {"-X", "-w", "-At", "-d", "postgres", "-c", "SHOW listen_addresses"},
                          {{"PGHOST", dir}, {"PGPASSFILE", passfile}, {"PGUSER", "postgres"}}, 60);
    };

    EXPECT_EQ(run("status").exitCode, 3);
    ProcResult started = run("start");
    ASSERT_EQ(started.exitCode, 0) << started.err;
    EXPECT_EQ(run("status").exitCode, 0);
    EXPECT_EQ(run("start").exitCode, 0) << "starting a running instance is harmless";

    struct stat st {};
    ASSERT_EQ(::stat((dir + "/pgpass").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the password file is private";
    ProcResult withPassword = psqlAs(dir + "/pgpass");
    EXPECT_EQ(withPassword.exitCode, 0) << withPassword.err;
    EXPECT_EQ(withPassword.out, "\n") << "no TCP listener";
    EXPECT_NE(psqlAs("/dev/null").exitCode, 0) << "a connection without the password is refused";

    EXPECT_EQ(run("stop").exitCode, 0);
    EXPECT_EQ(run("status").exitCode, 3);
    EXPECT_EQ(run("stop").exitCode, 0) << "stopping a stopped instance is harmless";
    runProgram("rm", {"-rf", dir});
}

} // namespace
