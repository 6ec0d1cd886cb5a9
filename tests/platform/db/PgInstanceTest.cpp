// What the database instance's script makes outside the instance's folder:
// nothing, whatever TMPDIR names. A root shell keeps the TMPDIR of the user
// who typed `su` without `-`, a folder of theirs, where they may swap or
// link any name that is made: the superuser's password given to initdb
// through a file there would be theirs to choose, and a link there would
// turn a write or a chown onto a file of root's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "vorn_test/WatchedFolder.h"
#include "vorn_test/support.h"

using namespace vorn::test;

namespace {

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
        const ProcResult started
            = runProgramSameIpc("bash", {sourcePath("platform/db/pg-instance"), "start", pg}, {{"TMPDIR", tmp.path()}}, 120);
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
