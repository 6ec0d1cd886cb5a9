// dbinit and the schema files: every schema and seed file loads, loading
// them again changes nothing, and the application role owns what it uses;
// the database instance's script, on instances of its own, and what it
// makes outside the instance's folder: nothing, whatever TMPDIR names. A
// root shell keeps the TMPDIR of the user who typed `su` without `-`, a
// folder of theirs, where they may swap or link any name that is made: the
// superuser's password given to initdb through a file there would be theirs
// to choose, and a link there would turn a write or a chown onto a file of
// root's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "vorn_test/WatchedFolder.h"
#include "vorn_test/support.h"
#include "zub.h"

using namespace vorn::test;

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

// psql as the instance's superuser on `pg`, with the password that PGPASSFILE
// gives or, when `password` is not empty, that one.
ProcResult Superuser(const std::string& pg, const std::string& password)
{
    Env env{{"PGHOST", pg}, {"PGUSER", "postgres"}, {"PGPASSFILE", pg + "/pgpass"}};
    if (!password.empty())
        env = {{"PGHOST", pg}, {"PGUSER", "postgres"}, {"PGPASSFILE", "/dev/null"}, {"PGPASSWORD", password}};
    return runProgramSameIpc("psql",
        {"-X", "-At", "-d", "postgres", "-c", "SELECT current_user, usesuper FROM pg_user WHERE usename = current_user"},
        env);
}

// The first start of an instance (initdb) with TMPDIR in a folder of another
// user's, who replaces each name that appears in it, once, by a file with a
// password of theirs or by a link to a file of root's: nothing is made in
// that folder, the instance's superuser logs in with its own password and
// never with theirs, and root's file stays as it was. The control: TMPDIR
// in a folder of root's own, where that user may change nothing.
TEST(PgInstance, NothingIsMadeInTheFolderTmpdirNames)
{
    WorkDir dir;
    const std::string rootFile = dir.file("root-file"), kept = "root's own\n";
    writeFile(rootFile, kept);
    ASSERT_EQ(0, ::chmod(rootFile.c_str(), 0600));
    const struct {
        const char* what;
        uid_t owner;
        // What the neighbour puts at a name ($f) it removed; $2 is root's file.
        const char* swap;
    } rows[] = {
        {"another user's folder, a file swapped in", 65534, "echo theirs > \"$f\""},
        {"another user's folder, a link swapped in", 65534, "ln -s \"$2\" \"$f\""},
        {"root's own folder", 0, "echo theirs > \"$f\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WatchedFolder tmp(row.owner);
        BackgroundProcess neighbour;
        neighbour.start("setpriv",
            {"--reuid=65534", "--regid=65534", "--clear-groups", "bash", "-c",
                "declare -A seen; while :; do for f in \"$1\"/* \"$1\"/.[!.]*; do "
                "[ -e \"$f\" ] || [ -L \"$f\" ] || continue; [ -z \"${seen[$f]:-}\" ] || continue; seen[$f]=1; "
                "rm -f \"$f\" && " + std::string(row.swap) + "; done; done",
                "neighbour", tmp.path(), rootFile},
            {}, "/", false);
        ASSERT_TRUE(neighbour.running());
        // Short: the server's socket is made in it.
        const std::string pg = "/tmp/" + randomName("vi", 4);
        const ProcResult started = runProgramSameIpc(
            "bash", {sourcePath("platform/db/pg-instance"), "start", pg}, {{"TMPDIR", tmp.path()}}, 120);
        EXPECT_EQ(0, started.exitCode) << started.out << started.err;
        EXPECT_EQ("postgres|t\n", Superuser(pg, "").out);
        const ProcResult theirs = Superuser(pg, "theirs");
        EXPECT_NE(0, theirs.exitCode) << theirs.out;
        EXPECT_EQ(std::vector<std::string>{}, tmp.Made());
        EXPECT_EQ(kept, readFile(rootFile));
        struct stat st { };
        ASSERT_EQ(0, ::stat(rootFile.c_str(), &st));
        EXPECT_EQ(0u, st.st_uid);
        EXPECT_EQ(0600u, st.st_mode & 07777);
        EXPECT_EQ(0, runProgramSameIpc("bash", {sourcePath("platform/db/pg-instance"), "stop", pg}, {}, 120).exitCode);
        std::error_code ec;
        std::filesystem::remove_all(pg, ec);
    }
}

} // namespace
