// What another local user may do to the names the run command and the
// database instance's script use while they use them: swap a folder or a
// link in at a name between a check and its use, put a link of theirs on
// the work folder's path, give the work folder a default ACL, rename what
// is in it under a running centre, have /tmp open to them or give it a
// default ACL; what a database server or another program may take that is
// the centre's: a System V key, before the start or after it judged them,
// and beside a reset; and the step each refusal ends with, typed as printed
// (as root, or as a user who is not root), putting it right. Each case
// beside its control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/ipc.h>
#include <sys/mount.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "RunCentre.h"
#include "vorn_test/ForeignIpc.h"

using namespace vorn::test;
namespace fs = std::filesystem;

namespace {

std::string RunPath() { return sourcePath("tools/run"); }
std::string PgInstance() { return sourcePath("platform/db/pg-instance"); }

// The database instance's folder tools/run names for a work folder (by the
// md5 of its real path).
std::string RunPgDir(const std::string& work)
{
    return "/tmp/vorn-run-"
        + runProgramSameIpc("bash", {"-c", "printf %s \"$0\" | md5sum | cut -c1-8", work}).out.substr(0, 8);
}

// What a refusal of `command` on work folder `work` says after the step
// that puts it right: for a start, that another WORK does as well; for a
// stop or a reset, the command to type again (the script by its path, as
// the case types it outside the clone).
std::string NextStep(const std::string& command, const std::string& work)
{
    return command == "start" ? ", or name another WORK"
                              : ", then type 'WORK=" + work + " bash " + RunByPath() + " " + command + "' again";
}

// Every command line of Warden's list, and Warden's own.
const std::vector<std::string> kPrograms = {"./Warden", "./Inbounder QORRECVQ 1", "./Outflow", "./Clockwork",
    "./Heartbeat", "./Opsdesk", "./Pactguard 1", "./Pactguard 2"};

// Whether anything (a link, a FIFO) stands at a path.
bool Stands(const std::string& path) { return fs::symlink_status(path).type() != fs::file_type::not_found; }

// Removes what a case put or left under the shared /tmp, whatever happens.
struct Planted {
    std::vector<std::string> paths;
    ~Planted()
    {
        std::error_code ec;
        for (const std::string& p : paths)
            fs::remove_all(p, ec);
    }
};

// Another local user (nobody) running a shell script in a loop beside the
// case, in the case's namespaces; what it prints is read at the end.
struct Neighbour {
    BackgroundProcess shell;
    Neighbour(const std::string& script, const std::vector<std::string>& args)
    {
        std::vector<std::string> argv
            = {"--reuid=65534", "--regid=65534", "--clear-groups", "bash", "-c", script, "neighbour"};
        argv.insert(argv.end(), args.begin(), args.end());
        shell.start("setpriv", argv, {}, "/", false);
    }
    std::string Said()
    {
        shell.stop(SIGKILL, 5);
        return shell.out() + shell.err();
    }
};

// A default ACL on folder `path` that lets nobody (uid 65534) write what is
// made in it: user::rwx user:65534:rwx group::r-x mask::rwx other::r-x, in
// the kernel's own form of the attribute; with `perm` 5, nobody's entry and
// the mask r-x, so that what is made there shows no group write in its
// mode (0755) and carries an ACL all the same.
void GiveNobodyADefaultAcl(const std::string& path, uint16_t perm = 7)
{
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    const uint32_t none = 0xffffffff;
    const Entry entries[] = {{0x01, 7, none}, {0x02, perm, 65534}, {0x04, 5, none}, {0x10, perm, none}, {0x20, 5, none}};
    std::string acl(4, '\0');
    acl[0] = 2;
    for (const Entry& e : entries)
        acl.append(reinterpret_cast<const char*>(&e), sizeof e);
    ASSERT_EQ(0, ::setxattr(path.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0)) << path;
}

// Every folder under `root` (itself included) that carries an ACL, as ls
// shows one ("+" after the mode).
std::string FoldersWithAcl(const std::string& root)
{
    return runProgramSameIpc("bash",
        {"-c",
            "find \"$0\" -type d -exec ls -dlU {} + | "
            "grep '^.\\{10\\}+' || true",
            root})
        .out;
}

// Mounts a fresh tmpfs (with `options`) over `point` in the case's own
// mount namespace, where the clone the case runs may lie (a clone may be
// anywhere, /tmp and /mnt too): its source and its build folders under
// `point` are bound at the same paths in it, both by the paths the suite
// names them by and by their real paths. Returns the names those binds put
// at the top of the tmpfs, which no command made.
std::set<std::string> CoverKeepingTheClone(const std::string& point, const char* options)
{
    const std::string bin = std::getenv("VORN_BIN_DIR");
    std::vector<std::pair<std::string, std::string>> wanted, binds; // at, from
    for (const std::string& folder : {sourcePath(""), fs::path(bin).parent_path().string()}) {
        const std::string real = fs::canonical(folder).string();
        for (const std::string& at : {fs::path(folder).lexically_normal().string(), real}) {
            std::string path = at;
            while (path.size() > 1 && path.back() == '/')
                path.pop_back();
            if (path.rfind(point + "/", 0) == 0)
                wanted.emplace_back(path, real);
        }
    }
    // Outermost first: one inside another is seen through it already.
    std::sort(wanted.begin(), wanted.end(),
        [](const auto& a, const auto& b) { return a.first.size() < b.first.size(); });
    for (const auto& w : wanted)
        if (std::none_of(binds.begin(), binds.end(),
                [&](const auto& b) { return (w.first + "/").rfind(b.first + "/", 0) == 0; }))
            binds.push_back(w);
    // Each opened before `point` is covered, and bound from its descriptor.
    std::vector<int> fds;
    for (const auto& b : binds) {
        fds.push_back(::open(b.second.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        EXPECT_GE(fds.back(), 0) << b.second;
    }
    EXPECT_EQ(0, ::mount("none", point.c_str(), "tmpfs", 0, options)) << point << ": " << errno;
    std::set<std::string> top;
    for (size_t i = 0; i < binds.size(); ++i) {
        const std::string& at = binds[i].first;
        top.insert(at.substr(point.size() + 1, at.find('/', point.size() + 1) - point.size() - 1));
        // A folder at a time, root's, that no one else may write.
        for (size_t slash = at.find('/', point.size() + 1);; slash = at.find('/', slash + 1)) {
            ::mkdir(at.substr(0, slash).c_str(), 0755);
            if (slash == std::string::npos)
                break;
        }
        EXPECT_EQ(0, ::mount(("/proc/self/fd/" + std::to_string(fds[i])).c_str(), at.c_str(), nullptr, MS_BIND | MS_REC,
                         nullptr))
            << at << ": " << errno;
        ::close(fds[i]);
    }
    return top;
}

// The names in `folder` but the clone's, one a line.
std::string MadeIn(const std::string& folder, const std::set<std::string>& clone)
{
    std::string made;
    for (const auto& e : fs::directory_iterator(folder))
        if (clone.count(e.path().filename().string()) == 0)
            made += e.path().filename().string() + "\n";
    return made;
}

// While another user swaps their own folder or a link at a name again and
// again, the command that makes the name or a folder above it is tried
// again and again: each try either refuses what stands there (status 2 for
// the run, 1 for pg-instance, with the reason) or goes on in a folder of
// its own; never does it write through the neighbour's link into a folder
// of root's, into the neighbour's folder (which the neighbour could then
// not remove), or change a file of root's that a link names. The control
// is each try that goes on: what it made is this user's.
TEST(RunCommandTrust, ANameSwappedWhileTheCommandRunsIsNeverTaken)
{
    WorkDir dir;
    const std::string bin = std::getenv("VORN_BIN_DIR");
    const std::string roots = dir.mkdir("roots"), rootFile = dir.file("root-file"), kept = "root's own\n";
    writeFile(rootFile, kept);
    ASSERT_EQ(0, ::chmod(rootFile.c_str(), 0600));
    Planted planted;
    const uid_t postgres = static_cast<uid_t>(std::stoul(runProgramSameIpc("id", {"-u", "postgres"}).out));
    // An instance folder of this user's that fails at once: the run goes
    // through everything up to the database's start, then ends with 1.
    const auto FailingInstance = [&](const std::string& work) {
        const std::string pg = RunPgDir(work);
        planted.paths.push_back(pg);
        fs::create_directories(pg + "/data");
        ::chmod(pg.c_str(), 0700);
        writeFile(pg + "/data/PG_VERSION", "15\n");
    };
    const struct {
        const char* what;
        // The name the neighbour swaps, and the command's name for it.
        std::string name, work;
        // The neighbour's loop; $1 is the name, $2 root's folder, $3
        // root's file.
        std::string loop;
        bool pgInstance;
    } rows[] = {
        {"the work folder: the neighbour's folder or a link to a folder of root's", "/tmp/" + randomName("vw", 4), "",
            "while :; do mkdir \"$1\" 2>/dev/null && { rmdir \"$1\" 2>/dev/null || echo \"kept: $(ls -A \"$1\")\"; }; "
            "ln -s \"$2\" \"$1\" 2>/dev/null && rm -f \"$1\"; done",
            false},
        {"a folder above the work folder: the neighbour's, with a link in it to a folder of root's",
            "/tmp/" + randomName("vu", 4), "/sub/w",
            "while :; do mkdir \"$1\" 2>/dev/null && { ln -s \"$2\" \"$1/sub\"; rm -f \"$1/sub\"; "
            "rmdir \"$1\" 2>/dev/null || echo \"kept: $(ls -A \"$1\")\"; sleep 0.01; }; done",
            false},
        {"the database instance's folder: the neighbour's folder or a link to a file of root's",
            "/tmp/" + randomName("vp", 4), "",
            "while :; do ln -s \"$3\" \"$1\" 2>/dev/null && rm -f \"$1\"; "
            "mkdir \"$1\" 2>/dev/null && { rmdir \"$1\" 2>/dev/null || echo \"kept: $(ls -A \"$1\")\"; }; done",
            true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        planted.paths.push_back(row.name);
        const std::string work = row.name + row.work;
        if (!row.pgInstance)
            FailingInstance(work);
        Neighbour neighbour(row.loop, {row.name, roots, rootFile});
        ASSERT_TRUE(neighbour.shell.running());
        int refused = 0, went = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; i < 60 && std::chrono::steady_clock::now() < until; ++i) {
            const ProcResult r = row.pgInstance
                ? runProgramSameIpc("bash", {PgInstance(), "start", row.name}, {}, 120)
                : runProgramSameIpc("bash", {RunPath()}, {{"WORK", work}, {"VORN_BIN_DIR", bin}}, 60);
            const int refusal = row.pgInstance ? 1 : 2;
            struct stat st { };
            // pg-instance hands the folder it made to the server's owner.
            const bool ours = ::lstat(row.name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
                && (st.st_uid == 0 || (row.pgInstance && st.st_uid == postgres));
            if (r.exitCode == refusal && !ours) {
                ++refused;
                EXPECT_TRUE(Has(r.err, "nobody (uid 65534)") || Has(r.err, " is a link") || Has(r.err, "cannot be made")
                    || Has(r.err, "is gone or cannot be read"))
                    << r.err;
            } else {
                // Went on, in a folder of its own: to the database's start,
                // which fails at once for the run.
                ++went;
                EXPECT_TRUE(ours) << r.out << r.err;
                EXPECT_EQ(row.pgInstance ? 0 : 1, r.exitCode) << r.out << r.err;
                if (row.pgInstance)
                    runProgramSameIpc("bash", {PgInstance(), "stop", row.name}, {}, 120);
                else
                    EXPECT_EQ("", runProgramSameIpc("find", {work, "!", "-uid", "0"}).out);
                fs::remove_all(row.name);
            }
            EXPECT_TRUE(fs::is_empty(roots));
            EXPECT_EQ(kept, readFile(rootFile));
            ASSERT_EQ(0, ::stat(rootFile.c_str(), &st));
            EXPECT_EQ(0u, st.st_uid);
            EXPECT_EQ(0600u, st.st_mode & 07777);
        }
        EXPECT_EQ("", neighbour.Said());
        std::cout << row.what << ": " << refused << " refused, " << went << " went on\n";
        EXPECT_GT(refused + went, 0);
    }
}

// A link of another user's on the work folder's path is never followed,
// wherever it stands: the run, the stop and the reset refuse it (status 2,
// the link named, and the command that removes it) and touch nothing,
// neither the folder of root's it names nor a centre there. A link of this user's to the same folder is taken
// (the control, which the run command's own cases take through a whole
// run).
TEST(RunCommandTrust, AnotherUsersLinkOnTheWorkFolderPathIsNeverFollowed)
{
    WorkDir dir;
    const std::string bin = std::getenv("VORN_BIN_DIR");
    const std::string target = dir.mkdir("root-folder");
    writeFile(target + "/kept", "root's own\n");
    Planted planted;
    const std::string top = "/tmp/" + randomName("vl", 4);
    planted.paths.push_back(top);
    fs::create_directory(top);
    const struct {
        const char* what;
        std::string link, work;
    } rows[] = {
        {"the work folder's name", top + "/w", top + "/w"},
        {"a folder above it", top + "/up", top + "/up/w"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        fs::create_directory_symlink(target, row.link);
        ASSERT_EQ(0, ::lchown(row.link.c_str(), 65534, 65534));
        for (const std::string command : {"start", "stop", "reset"}) {
            SCOPED_TRACE(command);
            const ProcResult r
                = runProgramSameIpc("bash", {RunPath(), command}, {{"WORK", row.work}, {"VORN_BIN_DIR", bin}}, 30);
            EXPECT_EQ(2, r.exitCode) << r.out << r.err;
            EXPECT_EQ("", r.out);
            EXPECT_EQ("tools/run: WORK=\"" + row.work + "\": " + row.link
                    + " is a link of nobody (uid 65534): a link is followed only "
                      "where this user or root owns "
                      "it; nothing was made or touched; remove it: rm "
                    + row.link + NextStep(command, row.work) + "\n",
                r.err);
            EXPECT_EQ(std::vector<std::string>{"kept"}, [&] {
                std::vector<std::string> names;
                for (const auto& e : fs::directory_iterator(target))
                    names.push_back(e.path().filename().string());
                return names;
            }());
        }
        // The control: this user's link is followed.
        ASSERT_EQ(0, ::lchown(row.link.c_str(), 0, 0));
        const ProcResult stop = runProgramSameIpc("bash", {RunPath(), "stop"}, {{"WORK", row.work}}, 30);
        EXPECT_EQ(0, stop.exitCode) << stop.err;
        const std::string real = row.work == row.link ? target : target + "/w";
        EXPECT_EQ("no centre runs for work folder " + real + "\n", stop.out);
        fs::remove(row.link);
    }
}

// A work folder with a default ACL that lets another user write what is
// made in it is refused before anything is made in it; without it, nothing
// the run makes carries an ACL. A centre whose folder is refused since it
// started (a default ACL on its configuration folder, which the stop
// would otherwise refuse to touch) is still ended by its stop: status 2 and
// why, every process of the centre gone, nothing in the folder written or
// removed (its pid files still there), its database server left running;
// once the folder is put right, a stop and a reset work as ever.
TEST(RunCommandTrust, AFolderAnAclOpensIsRefusedAndItsCentreStillStops)
{
    WorkDir dir;
    const std::string work = dir.mkdir("w");
    ASSERT_EQ(0, ::chmod(work.c_str(), 0755));
    Env env{{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}};
    RunStopper stopper{RunPath(), env, RunPgDir(work)};

    GiveNobodyADefaultAcl(work);
    const ProcResult refused = runProgramSameIpc("bash", {RunPath()}, env, 60);
    EXPECT_EQ(2, refused.exitCode) << refused.out << refused.err;
    EXPECT_EQ("tools/run: WORK=\"" + work + "\": " + work
            + " carries an ACL (ls -ld shows +), which may let other users "
              "write it or what is made in it; "
              "nothing was made or touched; remove it: rm -r "
            + work + NextStep("start", work) + "\n",
        refused.err);
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_FALSE(Stands(RunPgDir(work)));

    ASSERT_EQ(0, ::removexattr(work.c_str(), "system.posix_acl_default"));
    const ProcResult started = stopper.Start();
    ASSERT_EQ(0, started.exitCode) << started.out << started.err;
    EXPECT_EQ("", FoldersWithAcl(work));
    ASSERT_EQ(1, Running("./Warden"));

    GiveNobodyADefaultAcl(work + "/config");
    // A pid file that names no process, which a stop removes where it may.
    const std::string stale = work + "/server/vorn_1/run/Stale.pid";
    writeFile(stale, "999999\n./Stale\n");
    const ProcResult stop = runProgramSameIpc("bash", {RunPath(), "stop"}, env, 120);
    EXPECT_EQ(2, stop.exitCode) << stop.out << stop.err;
    EXPECT_EQ("tools/run: WORK=\"" + work + "\": " + work
            + "/config carries an ACL (ls -ld shows +), which may let other "
              "users write it or what is made in "
              "it; the stop only ends the centre's processes: it writes, "
              "removes and stops nothing else; remove it: rm -r "
            + work + "/config" + NextStep("stop", work) + "\n",
        stop.err);
    EXPECT_EQ("stopped the centre of work folder " + work + "\n", stop.out);
    for (const std::string& program : kPrograms)
        EXPECT_EQ(0, Running(program)) << program;
    EXPECT_TRUE(Stands(stale));
    EXPECT_EQ(0, runProgramSameIpc("bash", {PgInstance(), "status", RunPgDir(work)}).exitCode);

    ASSERT_EQ(0, ::removexattr((work + "/config").c_str(), "system.posix_acl_default"));
    const ProcResult reset = runProgramSameIpc("bash", {RunPath(), "reset"}, env, 120);
    EXPECT_EQ(0, reset.exitCode) << reset.out << reset.err;
    EXPECT_TRUE(Has(reset.out, "removed the database instance")) << reset.out;
    EXPECT_FALSE(Stands(work));
}

// A folder in the work folder given to another user after the start (the
// server folder): the stop says so and ends every process of the centre,
// whatever that user renamed in it since: nothing (the control), or the
// program folders (server/vorn_1) moved to another name, so that no path
// names where the programs work any more. It never says that no centre
// runs while one does; once the folder is put right, a stop finds none and
// stops the database server.
TEST(RunCommandTrust, AStopEndsItsCentreWhateverAnotherUserRenamedInTheFolder)
{
    WorkDir dir;
    const std::string work = dir.mkdir("w"), server = work + "/server";
    ASSERT_EQ(0, ::chmod(work.c_str(), 0755));
    Env env{{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}};
    RunStopper stopper{RunPath(), env, RunPgDir(work)};
    const struct {
        const char* what;
        bool renamed;
    } rows[] = {{"nothing renamed", false}, {"server/vorn_1 renamed by that user", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const ProcResult started = stopper.Start();
        ASSERT_EQ(0, started.exitCode) << started.out << started.err;
        ASSERT_EQ(1, Running("./Warden"));
        ASSERT_EQ(0, ::chown(server.c_str(), 65534, 65534));
        if (row.renamed) {
            const ProcResult moved = runProgramSameIpc("setpriv",
                {"--reuid=65534", "--regid=65534", "--clear-groups", "mv", "-T", server + "/vorn_1", server + "/moved"});
            ASSERT_EQ(0, moved.exitCode) << moved.err;
        }
        const ProcResult stop = runProgramSameIpc("bash", {RunPath(), "stop"}, env, 120);
        EXPECT_EQ(2, stop.exitCode) << stop.out << stop.err;
        EXPECT_EQ("tools/run: WORK=\"" + work + "\": " + server
                + " belongs to nobody (uid 65534), not to this user; the stop only ends the centre's processes: it "
                  "writes, removes and stops nothing else; remove it: rm -r "
                + server + NextStep("stop", work) + "\n",
            stop.err);
        EXPECT_EQ("stopped the centre of work folder " + work + "\n", stop.out);
        for (const std::string& program : kPrograms)
            EXPECT_EQ(0, Running(program)) << program;

        ASSERT_EQ(0, ::chown(server.c_str(), 0, 0));
        if (row.renamed) {
            // What that user renamed holds links where the run makes none:
            // the step names the folder renamed, once, and it puts it right.
            const ProcResult again = runProgramSameIpc("bash", {RunPath(), "stop"}, env, 120);
            EXPECT_EQ(2, again.exitCode) << again.out << again.err;
            EXPECT_TRUE(Has(again.err, " is a link; the stop only ends the centre's processes: it writes, removes and "
                                       "stops nothing else; remove the folder that holds it: rm -r "
                    + server + "/moved" + NextStep("stop", work) + "\n"))
                << again.err;
            fs::remove_all(server + "/moved");
        }
        const ProcResult right = runProgramSameIpc("bash", {RunPath(), "stop"}, env, 120);
        EXPECT_EQ(0, right.exitCode) << right.out << right.err;
        EXPECT_TRUE(Has(right.out, "no centre runs for work folder " + work + "\n")) << right.out;
        EXPECT_NE(0, runProgramSameIpc("bash", {PgInstance(), "status", RunPgDir(work)}).exitCode);
    }
}

// The folders a stop must not take because of an ACL that may let another
// user write in them: one deep in the queue store (mq/QMCENTRE/conn, none
// of the folders a run makes itself) and the database instance's folder,
// which pg-instance refuses on its own too (status 1, before initdb). The
// stop says so, with the command that removes it, and ends the centre's
// processes only (here none). The control: the same folders without it.
TEST(RunCommandTrust, AnAclDeepInTheWorkFolderOrOnTheInstancesFolderIsRefused)
{
    WorkDir dir;
    const std::string work = dir.mkdir("w"), conn = dir.mkdir("w/mq/QMCENTRE/conn"), pg = RunPgDir(work);
    for (const std::string& folder : {work, work + "/mq", work + "/mq/QMCENTRE", conn})
        ASSERT_EQ(0, ::chmod(folder.c_str(), 0700));
    Planted planted;
    planted.paths.push_back(pg);
    ASSERT_TRUE(fs::create_directory(pg));
    ASSERT_EQ(0, ::chmod(pg.c_str(), 0700));
    const std::string acl = " carries an ACL (ls -ld shows +), which may let other users write it or what is made in it";
    const struct {
        const char* what;
        std::string folder, said;
    } rows[] = {
        {"a folder deep in the queue store", conn, conn + acl},
        {"the database instance's folder", pg, "the database instance's folder " + pg + acl},
    };
    const Env env{{"WORK", work}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        GiveNobodyADefaultAcl(row.folder);
        const ProcResult stop = runProgramSameIpc("bash", {RunPath(), "stop"}, env, 60);
        EXPECT_EQ(2, stop.exitCode) << stop.out << stop.err;
        EXPECT_EQ("no centre runs for work folder " + work + "\n", stop.out);
        EXPECT_EQ("tools/run: WORK=\"" + work + "\": " + row.said
                + "; the stop only ends the centre's processes: it writes, removes and stops nothing else; remove it: "
                  "rm -r "
                + row.folder + NextStep("stop", work) + "\n",
            stop.err);
        if (row.folder == pg) {
            const ProcResult r = runProgramSameIpc("bash", {PgInstance(), "start", pg}, {}, 60);
            EXPECT_EQ(1, r.exitCode) << r.out << r.err;
            EXPECT_EQ("pg-instance: " + pg + ": it" + acl + "; nothing was written in it; remove it: rm -r " + pg + "\n",
                r.err);
            EXPECT_FALSE(Stands(pg + "/data"));
        }

        ASSERT_EQ(0, ::removexattr(row.folder.c_str(), "system.posix_acl_default"));
        const ProcResult control = runProgramSameIpc("bash", {RunPath(), "stop"}, env, 60);
        EXPECT_EQ(0, control.exitCode) << control.out << control.err;
        EXPECT_EQ("no centre runs for work folder " + work + "\n", control.out);
        if (row.folder == pg) {
            const ProcResult r = runProgramSameIpc("bash", {PgInstance(), "start", pg}, {}, 120);
            EXPECT_EQ(0, r.exitCode) << r.out << r.err;
            EXPECT_EQ(0, runProgramSameIpc("bash", {PgInstance(), "stop", pg}, {}, 120).exitCode);
        }
    }
}

// The folder the database instance and the lock are made in, /tmp (a tmpfs
// of the case's own, the clone seen in it where it lies under /tmp; the
// work folder elsewhere, in a tmpfs over /mnt likewise): open to all
// without its sticky bit, or another user's, it lets that user rename the
// instance or the lock away once they are judged, so the run refuses it
// before it makes anything (no work folder, instance or lock), naming /tmp,
// why and the command that puts it right; so do a stop (which ends no
// process here) and pg-instance (status 1). A /tmp whose default ACL gives
// what is made in it an ACL refuses the lock folder the run has just made,
// and the instance's folder pg-instance made: each is removed again, and
// the refusal says to take the ACL off; a work folder made in such a folder
// (under /mnt) likewise. The control: once /tmp is put right as the
// refusal says, the run goes on to the database's start (which fails on
// an instance planted to fail: status 1) and pg-instance starts a server.
TEST(RunCommandTrust, TheFolderTheInstanceAndTheLockAreMadeInIsJudged)
{
    const std::set<std::string> mntClone = CoverKeepingTheClone("/mnt", "mode=0755");
    // Named from random bytes, so that no folder of a clone's path is one.
    const std::string work = "/mnt/" + randomName("vc", 4), pg = RunPgDir(work),
                      instance = "the database instance's folder " + pg, serverDir = "/tmp/" + randomName("vs", 4);
    const Env env{{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}};
    const std::string open = "may be written by other users (mode 0777, no sticky bit): they could rename ";
    const std::string theirs = "belongs to nobody (uid 65534): that user could rename ";
    const std::string acl = "carries an ACL (ls -ld shows +), which may let other users write it or what is made in it";
    const std::string noAcl = "take the default ACL off the folder it is made in: setfacl -k ";
    const struct {
        const char* what;
        const char* options;
        bool acl;
        // The run's reason, pg-instance's, and the step that puts it right.
        std::string run, server, fix;
        std::function<void()> putRight;
    } rows[] = {
        {"open to all, no sticky bit", "mode=0777", false,
            "the folder /tmp above " + instance + " " + open + instance + " away",
            "the folder /tmp above it " + open + "it away", "make it sticky: chmod +t /tmp",
            [] { ASSERT_EQ(0, ::chmod("/tmp", 01777)); }},
        {"sticky, another user's", "mode=1777,uid=65534,gid=65534", false,
            "the folder /tmp above " + instance + " " + theirs + instance + " away",
            "the folder /tmp above it " + theirs + "it away", "give it to root: chown root: /tmp",
            [] { ASSERT_EQ(0, ::chown("/tmp", 0, 0)); }},
        {"a default ACL", "mode=1777", true, "the lock folder " + pg + ".lock " + acl, "it " + acl, noAcl + "/tmp",
            [] { ASSERT_EQ(0, ::removexattr("/tmp", "system.posix_acl_default")); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::set<std::string> tmpClone = CoverKeepingTheClone("/tmp", row.options);
        if (row.acl)
            GiveNobodyADefaultAcl("/tmp");
        const ProcResult run = runProgramSameIpc("bash", {RunPath()}, env, 60);
        EXPECT_EQ(2, run.exitCode) << run.out << run.err;
        EXPECT_EQ("", run.out);
        EXPECT_EQ("tools/run: WORK=\"" + work + "\": " + row.run + "; nothing was made or touched; " + row.fix + "\n",
            run.err);
        const ProcResult stop = runProgramSameIpc("bash", {RunPath(), "stop"}, env, 60);
        EXPECT_EQ(2, stop.exitCode) << stop.out << stop.err;
        EXPECT_EQ("no centre runs for work folder " + work + "\n", stop.out);
        EXPECT_EQ("tools/run: WORK=\"" + work + "\": " + row.run
                + "; the stop only ends the centre's processes: it writes, removes and stops nothing else; " + row.fix
                + NextStep("stop", work) + "\n",
            stop.err);
        const ProcResult server = runProgramSameIpc("bash", {PgInstance(), "start", serverDir}, {}, 60);
        EXPECT_EQ(1, server.exitCode) << server.out << server.err;
        EXPECT_EQ("pg-instance: " + serverDir + ": " + row.server + "; nothing was written in it; " + row.fix + "\n",
            server.err);
        EXPECT_EQ("", MadeIn("/tmp", tmpClone));
        EXPECT_EQ("", MadeIn("/mnt", mntClone));

        row.putRight();
        // An instance's folder of this user's that fails at once.
        fs::create_directories(pg + "/data");
        ASSERT_EQ(0, ::chmod(pg.c_str(), 0700));
        writeFile(pg + "/data/PG_VERSION", "15\n");
        const ProcResult went = runProgramSameIpc("bash", {RunPath()}, env, 60);
        EXPECT_EQ(1, went.exitCode) << went.out << went.err;
        EXPECT_TRUE(Stands(work));
        const ProcResult started = runProgramSameIpc("bash", {PgInstance(), "start", serverDir}, {}, 120);
        EXPECT_EQ(0, started.exitCode) << started.out << started.err;
        EXPECT_EQ(0, runProgramSameIpc("bash", {PgInstance(), "stop", serverDir}, {}, 120).exitCode);
        fs::remove_all(work);

        if (row.acl) {
            // A work folder made in a folder whose default ACL gives it one.
            GiveNobodyADefaultAcl("/mnt");
            const std::string above = "/mnt/" + randomName("vx", 4), made = above + "/centre";
            const ProcResult r = runProgramSameIpc("bash", {RunPath()}, {{"WORK", made}}, 60);
            EXPECT_EQ(2, r.exitCode) << r.out << r.err;
            EXPECT_EQ("tools/run: WORK=\"" + made
                    + "\": the folder " + above
                    + " above the work folder may be written by other users (mode 0775, no sticky bit): they could "
                      "rename the work folder away; nothing was made or touched; "
                    + noAcl + "/mnt, or name another WORK\n",
                r.err);
            EXPECT_EQ("", MadeIn("/mnt", mntClone));
            ASSERT_EQ(0, ::removexattr("/mnt", "system.posix_acl_default"));
        }
        ASSERT_EQ(0, ::umount2("/tmp", MNT_DETACH));
    }
}

// The key the database server takes for its System V segment is its data
// folder's inode number or the next free one above: on a fresh tmpfs,
// where numbers count from 1, a data folder made as the 9th or the 12th
// thing in it would take the centre's configuration keys 10 and 13. The
// instance's script makes its data folder with a number above 255 whatever
// was made before it, and moves a data folder with a small number (as an
// older script made it) into a new one, its rows kept; the centre's
// segments of keys 10 and 13 are then made beside the running server. The
// control: the older script's server takes the folder's own small number.
TEST(RunCommandTrust, TheDatabaseServerNeverTakesTheCentresKeys)
{
    WorkDir dir;
    // The script as it was before it chose the data folder's number.
    const std::string old = dir.file("old-pg-instance");
    writeFile(old,
        runProgramSameIpc("sed",
            {"-e", "s/^  \\[ -d \"$data\" \\] || data_folder \"$data\"$/  :/", "-e", "s/^    move_data$/    :/",
                PgInstance()})
            .out);
    fs::copy_file(sourcePath("platform/db/trusted-path.sh"), dir.file("trusted-path.sh"));
    const auto Key = [](const std::string& pg) {
        // Line 7 of postmaster.pid: the key and the id of the segment.
        std::istringstream lines(readFile(pg + "/data/postmaster.pid"));
        std::string line;
        for (int i = 0; i < 7; ++i)
            std::getline(lines, line);
        return std::strtol(line.c_str(), nullptr, 10);
    };
    const auto Inode = [](const std::string& path) {
        struct stat st { };
        EXPECT_EQ(0, ::stat(path.c_str(), &st)) << path;
        return static_cast<long>(st.st_ino & 0xffffffff);
    };
    Planted planted;
    const struct {
        int before; // files made first
        bool older; // the data folder made by the older script
    } rows[] = {{7, false}, {10, false}, {7, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.before) + " files made before" + (row.older ? ", the older script" : ""));
        // Under /tmp, where the server's owner may reach its socket.
        const std::string tmpfs = "/tmp/" + randomName("vt", 4);
        planted.paths.push_back(tmpfs);
        fs::create_directory(tmpfs);
        ASSERT_EQ(0, ::mount("none", tmpfs.c_str(), "tmpfs", 0, "mode=1777")) << errno;
        for (int i = 0; i < row.before; ++i)
            writeFile(tmpfs + "/f" + std::to_string(i), "");
        const std::string pg = tmpfs + "/pg";
        const Env super{{"PGHOST", pg}, {"PGPASSFILE", pg + "/pgpass"}, {"PGUSER", "postgres"}};
        if (row.older) {
            const ProcResult made = runProgramSameIpc("bash", {old, "start", pg}, {}, 120);
            ASSERT_EQ(0, made.exitCode) << made.err;
            EXPECT_LE(Inode(pg + "/data"), 20);
            EXPECT_EQ(Inode(pg + "/data"), Key(pg));
            ASSERT_EQ(0,
                runProgramSameIpc("psql",
                    {"-X", "-d", "postgres", "-c", "CREATE TABLE kept (x int); INSERT INTO kept VALUES (42)"}, super)
                    .exitCode);
            ASSERT_EQ(0, runProgramSameIpc("bash", {old, "stop", pg}, {}, 120).exitCode);
        }
        const ProcResult started = runProgramSameIpc("bash", {PgInstance(), "start", pg}, {}, 120);
        ASSERT_EQ(0, started.exitCode) << started.err;
        EXPECT_GT(Inode(pg + "/data"), 255);
        EXPECT_GT(Key(pg), 255);
        if (row.older) {
            EXPECT_EQ("42\n",
                runProgramSameIpc("psql", {"-X", "-At", "-d", "postgres", "-c", "SELECT x FROM kept"}, super).out);
            EXPECT_FALSE(Stands(pg + "/data.moving"));
        }
        for (const key_t key : {10, 13}) {
            const int id = ::shmget(key, 4096, IPC_CREAT | IPC_EXCL | 0600);
            EXPECT_GE(id, 0) << key;
            ::shmctl(id, IPC_RMID, nullptr);
        }
        EXPECT_EQ(0, runProgramSameIpc("bash", {PgInstance(), "stop", pg}, {}, 120).exitCode);
        ASSERT_EQ(0, ::umount2(tmpfs.c_str(), MNT_DETACH));
    }
}

// A key of the centre's that another program holds refuses the start,
// naming the key, the holder and the command that removes it: a segment of
// key 10 of another size that a live program keeps attached (its creator
// named by pid and command), a segment of key 13 and a set of semaphores of
// key 11 of another user's, and a segment of key 13 of the centre's size
// that another user made and gave to root (its creator). Nothing of the
// centre is started, and the holder's object is left as it was. The
// control: once they are gone, the start runs.
TEST(RunCommandTrust, AKeyOfTheCentresThatAnotherProgramHoldsRefusesTheStart)
{
    WorkDir dir;
    const std::string work = dir.mkdir("w");
    Env env{{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}};
    RunStopper stopper{RunPath(), env, RunPgDir(work)};
    const std::string said = "tools/run: WORK=\"" + work + "\": ";
    // The end of a refusal, with the command that removes the key it names.
    const auto tail = [](const std::string& removal) {
        return "; left as it is; nothing of the centre was started; end the program that holds it, "
               "or remove it as its owner or root (" + removal + "), then type '";
    };
    {
        const ForeignObject server = {"a server's segment", true, 10, 100, 0600, 0, ForeignObject::Child, false, {}};
        int hold = -1;
        const pid_t maker = MakeForeign(server, &hold);
        const ProcResult r = runProgramSameIpc("bash", {RunPath()}, env, 120);
        EXPECT_EQ(2, r.exitCode) << r.out << r.err;
        EXPECT_TRUE(Has(r.err,
            said + "shared memory key 0xa (10) is not the centre's (another size): id "
                + std::to_string(::shmget(10, 0, 0))
                + ", 100 bytes, the centre's 5120; owner uid 0 (root), creator uid 0 (root), this user uid 0 (root); "
                  "created by pid "
                + std::to_string(maker) + " (postgres), 1 process attached" + tail("ipcrm -M 0xa")))
            << r.err;
        EXPECT_EQ(0, Running("./Warden"));
        // A work folder the refused run made is removed again.
        Env made = env;
        made["WORK"] = work + "/made/here";
        const ProcResult m = runProgramSameIpc("bash", {RunPath()}, made, 120);
        EXPECT_EQ(2, m.exitCode) << m.out << m.err;
        EXPECT_TRUE(Has(m.err, "nothing of the centre was started; end the program")) << m.err;
        EXPECT_FALSE(Stands(work + "/made")) << m.err;
        close(hold);
        ::waitpid(maker, nullptr, 0);
    }
    ::shmctl(::shmget(10, 0, 0), IPC_RMID, nullptr);

    const std::string nobody = "owner uid 65534 (nobody), creator uid 65534 (nobody), this user uid 0 (root); ";
    const ForeignObject rows[] = {
        {"a segment of key 13 of nobody's", true, 13, 4096, 0600, 65534, ForeignObject::ChildGone, false,
            {"shared memory key 0xd (13) is not the centre's (another size, another owner, another creator): id ID, "
             "4096 bytes, the centre's 5120; "
                + nobody + "created by pid PID, no longer running, 0 processes attached" + tail("ipcrm -M 0xd")}},
        {"semaphores of key 11 of nobody's", false, 11, 2, 0600, 65534, ForeignObject::ChildGone, false,
            {"semaphore key 0xb (11) is not the centre's (another size, another owner, another creator): id ID, "
             "2 semaphores, the centre's 1; "
                + nobody + "last operated by pid PID, no longer running" + tail("ipcrm -S 0xb")}},
        {"a segment of key 13 of nobody's given to root", true, 13, 5120, 0600, 65534, ForeignObject::ChildGone, true,
            {"shared memory key 0xd (13) is not the centre's (another creator): id ID, 5120 bytes, the centre's 5120; "
             "owner uid 0 (root), creator uid 65534 (nobody), this user uid 0 (root); "
             "created by pid PID, no longer running, 0 processes attached"
                + tail("ipcrm -M 0xd")}},
    };
    for (const ForeignObject& row : rows) {
        SCOPED_TRACE(row.name);
        int hold = -1;
        const pid_t maker = MakeForeign(row, &hold);
        const ObjectState before = StateOf(row.shm, row.key);
        std::string line = row.says[0];
        line.replace(line.find("ID"), 2, std::to_string(before.id));
        line.replace(line.find("PID"), 3, std::to_string(maker));
        const ProcResult r = runProgramSameIpc("bash", {RunPath()}, env, 120);
        EXPECT_EQ(2, r.exitCode) << r.out << r.err;
        EXPECT_TRUE(Has(r.err, said + line)) << r.err;
        EXPECT_EQ(0, Running("./Warden"));
        // Left as it was: the holder's own, of its size and content.
        const ObjectState after = StateOf(row.shm, row.key);
        EXPECT_EQ(before.id, after.id);
        EXPECT_EQ(row.givesItToRoot ? 0u : 65534u, after.uid);
        EXPECT_EQ(before.bytes, after.bytes);
        EXPECT_EQ(before.value, after.value);
        EXPECT_EQ(before.lastPid, after.lastPid);
        if (row.shm) {
            shmid_ds ds{};
            ASSERT_EQ(0, ::shmctl(after.id, IPC_STAT, &ds));
            EXPECT_EQ(static_cast<size_t>(row.size), ds.shm_segsz);
            ::shmctl(after.id, IPC_RMID, nullptr);
        } else {
            semid_ds ds{};
            ASSERT_EQ(0, ::semctl(after.id, 0, IPC_STAT, &ds));
            EXPECT_EQ(static_cast<unsigned long>(row.size), ds.sem_nsems);
            ::semctl(after.id, 0, IPC_RMID);
        }
    }

    const ProcResult r = stopper.Start();
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
}

// A key of the centre's taken after the start judged them: another user's
// segment made once the database server runs, at key 10, which cfgload
// refuses, or at key 13, which Primer refuses (Warden's first program), or
// a configuration lock of the centre's own left taken by a holder that
// ended without undo (10 for cfgload, 13 for Primer), which they give up
// after their two minutes' wait (on a clock a hundred times as fast: the
// programs run here under libfaketime and the shim that makes their
// semaphore's wait one on that clock). The run ends 1 with the program's
// lines, which name the key and its holder, and its own line: what failed,
// that the database server runs on with the stop that ends it, and the
// key's removal. Nothing is written in another user's segment. Each step is
// typed as printed (the stop, then the removal): the server stops, the key
// is free, and in the end the start runs.
TEST(RunCommandTrust, AKeyTakenAfterTheStartJudgedItEndsTheRunWithTheStep)
{
    WorkDir dir;
    const std::string work = dir.mkdir("w"), bin = dir.mkdir("bin"), real = std::getenv("VORN_BIN_DIR");
    // This build's programs, cfgload and Primer on the fast clock.
    const std::string clock = "LD_PRELOAD='" + binPath("libsemwait_on_clock.so") + " " VORN_LIBFAKETIME
                              "' FAKETIME='+0 x100' exec ";
    for (const auto& f : fs::directory_iterator(real)) {
        const std::string name = f.path().filename().string(), to = bin + "/" + name;
        if (name != "cfgload" && name != "Primer") {
            fs::create_symlink(f.path(), to);
            continue;
        }
        writeFile(to, "#!/bin/sh\n" + clock + f.path().string() + " \"$@\"\n");
        ASSERT_EQ(0, ::chmod(to.c_str(), 0755));
    }
    Env env{{"WORK", work}, {"VORN_BIN_DIR", bin}};
    RunStopper stopper{RunPath(), {{"WORK", work}, {"VORN_BIN_DIR", real}}, RunPgDir(work)};
    const std::string run = "WORK=" + work + " bash " + RunByPath();
    const std::string cfgload = "the configuration was not loaded (cfgload ended with status 1: its lines above say why)";
    const std::string warden = "Warden did not start (its last lines above say why)";
    const std::string theirs = " is not the centre's (another owner, another creator): id ";
    const std::string held = " still taken after 120 seconds: last operated by pid PID, no longer running; the "
                             "program ends";
    const struct {
        const char* what;
        bool shm;
        key_t key;
        std::string failed, said, removal;
    } rows[] = {
        {"nobody's segment 10, made once the server runs", true, 10, cfgload,
            "\n  cfgload: shared memory key 0xa (10)" + theirs, "ipcrm -M 0xa"},
        {"nobody's segment 13, made once the server runs", true, 13, warden, "shared memory key 0xd (13)" + theirs,
            "ipcrm -M 0xd"},
        {"the centre's lock 10 left taken", false, 10, cfgload, "\n  semaphore key 0xa (10)" + held + "\n",
            "ipcrm -S 0xa"},
        {"the centre's lock 13 left taken", false, 13, warden, "semaphore key 0xd (13)" + held, "ipcrm -S 0xd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        pid_t watcher = -1, holder = -1;
        if (row.shm) {
            watcher = ::fork();
            if (watcher == 0) {
                while (::access((RunPgDir(work) + "/data/postmaster.pid").c_str(), F_OK) != 0)
                    ::usleep(5000);
                const ForeignObject late = {"nobody's segment", true, row.key, 5120, 0666, 65534,
                    ForeignObject::ChildGone, false, {}};
                int hold = -1;
                MakeForeign(late, &hold);
                ::_exit(0);
            }
            ASSERT_GT(watcher, 0);
        } else {
            // Taken without undo: the kernel gives nothing back when the
            // holder ends.
            const int id = ::semget(row.key, 1, IPC_CREAT | 0600);
            ASSERT_GE(id, 0);
            holder = ::fork();
            if (holder == 0) {
                struct sembuf take = {0, -1, IPC_NOWAIT};
                ::_exit(::semctl(id, 0, SETVAL, 1) == 0 && ::semop(id, &take, 1) == 0 ? 0 : 1);
            }
            int status = -1;
            ASSERT_EQ(holder, ::waitpid(holder, &status, 0));
            ASSERT_EQ(0, status);
        }
        const ProcResult r = runProgramSameIpc("bash", {RunPath()}, env, 180);
        if (watcher > 0)
            ::waitpid(watcher, nullptr, 0);
        EXPECT_EQ(1, r.exitCode) << r.out << r.err;
        std::string said = row.said;
        if (const size_t at = said.find("PID"); at != std::string::npos)
            said.replace(at, 3, std::to_string(holder));
        EXPECT_TRUE(Has(r.err, said)) << r.err;
        const std::string last = "tools/run: WORK=\"" + work + "\": " + row.failed
            + "; what the run made stays for the next run, and its database server runs on: '" + run
            + " stop' stops it; a key of the centre's named above is held by another program or left taken: end the "
              "program that holds it, or remove it as its owner or root ("
            + row.removal + "), then type '" + run + "' again\n";
        ASSERT_GE(r.err.size(), last.size()) << r.err;
        EXPECT_EQ(last, r.err.substr(r.err.size() - last.size()));
        const ObjectState stands = StateOf(row.shm, row.key);
        ASSERT_GE(stands.id, 0) << r.out << r.err;
        if (row.shm) {
            EXPECT_EQ(65534u, stands.uid);
            EXPECT_EQ(std::string(5120, 'T'), stands.bytes);
        } else {
            EXPECT_EQ(0, stands.value);
        }
        EXPECT_EQ(0, runProgramSameIpc("bash", {PgInstance(), "status", RunPgDir(work)}).exitCode);

        const ProcResult stop = runProgramSameIpc("bash", {"-c", run + " stop"}, {}, 120);
        EXPECT_EQ(0, stop.exitCode) << stop.out << stop.err;
        EXPECT_NE(0, runProgramSameIpc("bash", {PgInstance(), "status", RunPgDir(work)}).exitCode);
        const ProcResult removed = runProgramSameIpc("bash", {"-c", row.removal});
        EXPECT_EQ(0, removed.exitCode) << removed.err;
        EXPECT_EQ(-1, StateOf(row.shm, row.key).id);
    }
    const ProcResult started = stopper.Start();
    EXPECT_EQ(0, started.exitCode) << started.out << started.err;
}

// A default ACL on a folder above what a command makes reaches every folder
// it makes there, each inheriting it in turn. With a mask that lets nobody
// write (what is made shows mode 0775) the first folder made is refused;
// with one that shows no group write (mode 0755) the last, which carries
// the ACL all the same. Either way what the command made is removed again,
// and the step takes the ACL off the folder it comes from, which stays: the
// nearest folder above that the command did not make, for the run (a work
// folder two levels below it) and for pg-instance (an instance's folder two
// levels below it); one level below, the step names the folder it is made
// in (the control). Typed as printed, the step puts it right: the run goes
// on to the database's start, which fails on an instance planted to fail,
// naming what the run made and the command that removes it (typed, it
// does), and pg-instance starts a server.
TEST(RunCommandTrust, TheStepForADefaultAclTakesItOffWhereItComesFrom)
{
    ASSERT_EQ(0, runProgramSameIpc("bash", {"-c", "command -v setfacl"}).exitCode) << "tools/deps installs acl";
    Planted planted;
    const std::string top = "/tmp/" + randomName("va", 4), acl = top + "/acl", work = acl + "/a/centre";
    const std::string level = acl + "/centre", server = acl + "/x/pg", pg = RunPgDir(work);
    planted.paths = {top, pg};
    ASSERT_TRUE(fs::create_directories(acl));
    for (const std::string& folder : {top, acl})
        ASSERT_EQ(0, ::chmod(folder.c_str(), 0755));
    const std::string carries = " carries an ACL (ls -ld shows +), which may let other users write it or what is made in it";
    const std::string open = " may be written by other users (mode 0775, no sticky bit): they could rename ";
    const std::string madeIn = "take the default ACL off the folder it is made in: setfacl -k " + acl;
    const std::string comesFrom = "take the default ACL off the folder it comes from: setfacl -k " + acl;
    const struct {
        const char* what;
        uint16_t perm;
        // The reason and the step: the run's for acl/a/centre and for
        // acl/centre, pg-instance's for acl/x/pg.
        std::string run, runFix, level, server, serverFix;
    } rows[] = {
        {"nobody may write what is made (mode 0775)", 7,
            "the folder " + acl + "/a above the work folder" + open + "the work folder away", madeIn,
            level + " may be written by other users (mode 0775)",
            "the folder " + acl + "/x above it" + open + "it away", madeIn},
        {"no group write shows (mode 0755)", 5, work + carries, comesFrom, level + carries, "it" + carries, comesFrom},
    };
    Env env{{"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}};
    const auto Run = [&](const std::string& folder) {
        env["WORK"] = folder;
        return runProgramSameIpc("bash", {RunPath()}, env, 60);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        GiveNobodyADefaultAcl(acl, row.perm);
        const ProcResult two = Run(work);
        EXPECT_EQ(2, two.exitCode) << two.out << two.err;
        EXPECT_EQ("tools/run: WORK=\"" + work + "\": " + row.run + "; nothing was made or touched; " + row.runFix
                + ", or name another WORK\n",
            two.err);
        const ProcResult one = Run(level);
        EXPECT_EQ(2, one.exitCode) << one.out << one.err;
        EXPECT_EQ("tools/run: WORK=\"" + level + "\": " + row.level + "; nothing was made or touched; " + madeIn
                + ", or name another WORK\n",
            one.err);
        const ProcResult refused = runProgramSameIpc("bash", {PgInstance(), "start", server}, {}, 60);
        EXPECT_EQ(1, refused.exitCode) << refused.out << refused.err;
        EXPECT_EQ("pg-instance: " + server + ": " + row.server + "; nothing was written in it; " + row.serverFix + "\n",
            refused.err);
        EXPECT_EQ("", runProgramSameIpc("ls", {"-A", acl}).out);

        const ProcResult typed = runProgramSameIpc("bash", {"-c", row.runFix.substr(row.runFix.find("setfacl"))});
        EXPECT_EQ(0, typed.exitCode) << typed.err;
        // An instance's folder of this user's that fails at once.
        fs::create_directories(pg + "/data");
        ASSERT_EQ(0, ::chmod(pg.c_str(), 0700));
        writeFile(pg + "/data/PG_VERSION", "15\n");
        const ProcResult went = Run(work);
        EXPECT_EQ(1, went.exitCode) << went.out << went.err;
        EXPECT_TRUE(Stands(work));
        EXPECT_EQ("", FoldersWithAcl(acl));
        const std::string failed = "tools/run: WORK=\"" + work
            + "\": the database server did not start (pg-instance ended with status 1: its lines above say why); "
              "nothing of the centre was started; what the run made stays: rm -r "
            + acl + "/a removes it; put right what they name (a refusal of pg-instance ends with the step that does), "
              "then type 'WORK=" + work + " bash " + RunByPath() + "' again\n";
        ASSERT_GE(went.err.size(), failed.size()) << went.err;
        EXPECT_EQ(failed, went.err.substr(went.err.size() - failed.size()));
        EXPECT_EQ(0, runProgramSameIpc("bash", {"-c", "rm -r " + acl + "/a"}).exitCode);
        EXPECT_FALSE(Stands(acl + "/a"));
        fs::remove_all(pg);
        const ProcResult started = runProgramSameIpc("bash", {PgInstance(), "start", server}, {}, 120);
        EXPECT_EQ(0, started.exitCode) << started.out << started.err;
        EXPECT_EQ(0, runProgramSameIpc("bash", {PgInstance(), "stop", server}, {}, 120).exitCode);
        fs::remove_all(acl + "/x");
    }
}

// A step that only root may take says so ("as root") to a user who is not
// root: that user (nobody, with a HOME of its own) runs the run command and
// pg-instance where a folder of root's or another user's must change: one
// open to all above the work folder or the instance's folder (made sticky),
// one standing at the work folder's name (removed, and so is one of that
// user's own open to all there, which only root may remove from a folder
// of root's), another user's above
// the work folder (given to root) or their link on its path (removed), one
// whose default ACL reaches the folder pg-instance makes (taken off).
// Typed by that user, the step fails;
// typed as root, it puts it right, and that user's next stop (or
// pg-instance's start) works. The control: the same step for a folder of
// that user's own says no "as root", and that user's own typing puts it
// right. (The scripts are copied where that user may read them, wherever
// the clone is.)
TEST(RunCommandTrust, AStepOnlyRootMayTakeSaysSoToAnotherUser)
{
    ASSERT_EQ(0, runProgramSameIpc("bash", {"-c", "command -v setfacl"}).exitCode) << "tools/deps installs acl";
    Planted planted;
    const std::string top = "/tmp/" + randomName("vn", 4), clone = top + "/clone", home = top + "/home";
    planted.paths.push_back(top);
    for (const std::string f : {"tools/run", "platform/db/pg-instance", "platform/db/trusted-path.sh"}) {
        fs::create_directories(fs::path(clone + "/" + f).parent_path());
        fs::copy_file(sourcePath(f), clone + "/" + f);
    }
    ASSERT_EQ(0, runProgramSameIpc("chmod", {"-R", "u=rwX,go=rX", top}).exitCode);
    const auto Folder = [&](const std::string& name, uid_t uid, mode_t mode) {
        const std::string path = top + "/" + name;
        EXPECT_TRUE(fs::create_directory(path)) << path;
        EXPECT_EQ(0, ::chown(path.c_str(), uid, uid)) << path;
        EXPECT_EQ(0, ::chmod(path.c_str(), mode)) << path;
        return path;
    };
    Folder("home", 65534, 0700);
    const auto AsNobody = [&](const std::vector<std::string>& command, const Env& env = {}) {
        std::vector<std::string> argv = {"--reuid=65534", "--regid=65534", "--clear-groups", "env", "HOME=" + home};
        for (const auto& [name, value] : env)
            argv.push_back(name + "=" + value);
        argv.insert(argv.end(), command.begin(), command.end());
        return runProgramSameIpc("setpriv", argv, {}, 120, "/");
    };
    const std::string run = clone + "/tools/run", pgInstance = clone + "/platform/db/pg-instance";
    const std::string open = " may be written by other users (mode 0777, no sticky bit): they could rename ";
    const std::string rootsOpen = Folder("open", 0, 0777), mine = Folder("mine", 65534, 0777);
    const std::string roots = Folder("roots", 0, 0755), serverOpen = Folder("open2", 0, 0777);
    const std::string acl = Folder("acl", 0, 01777), daemons = Folder("daemons", 1, 0755);
    const std::string theirsOpen = Folder("theirs", 65534, 0777), mineOpen = Folder("mine/open", 65534, 0777);
    GiveNobodyADefaultAcl(acl);
    const std::string link = top + "/link";
    fs::create_directory_symlink(mine, link);
    ASSERT_EQ(0, ::lchown(link.c_str(), 1, 1));
    const struct {
        const char* what;
        bool pgInstance;
        std::string at, said, step, typed;
        bool asRoot;
    } rows[] = {
        {"a folder of root's open to all above the work folder", false, rootsOpen + "/w",
            "the folder " + rootsOpen + " above the work folder" + open + "the work folder away", "make it sticky as root: ",
            "chmod +t " + rootsOpen, true},
        {"a folder of that user's open to all above the work folder", false, mine + "/w",
            "the folder " + mine + " above the work folder" + open + "the work folder away", "make it sticky: ",
            "chmod +t " + mine, false},
        {"a folder of root's at the work folder's name", false, roots,
            roots + " belongs to root (uid 0), not to this user", "remove it as root: ", "rm -r " + roots, true},
        {"a folder of another user's above the work folder", false, daemons + "/w",
            "the folder " + daemons + " above the work folder belongs to daemon (uid 1): that user could rename the "
                                      "work folder away",
            "give it to root as root: ", "chown root: " + daemons, true},
        {"a folder of that user's, open to all, at the work folder's name in a folder of root's", false, theirsOpen,
            theirsOpen + " may be written by other users (mode 0777)", "remove it as root: ", "rm -r " + theirsOpen,
            true},
        {"the same in a folder of that user's", false, mineOpen, mineOpen + " may be written by other users (mode 0777)",
            "remove it: ", "rm -r " + mineOpen, false},
        {"a link of another user's on the work folder's path", false, link + "/w",
            link + " is a link of daemon (uid 1): a link is followed only where this user or root owns it",
            "remove it as root: ", "rm " + link, true},
        {"a folder of root's open to all above the instance's folder", true, serverOpen + "/pg",
            "the folder " + serverOpen + " above it" + open + "it away", "make it sticky as root: ",
            "chmod +t " + serverOpen, true},
        {"a default ACL on a folder of root's above what pg-instance makes", true, acl + "/x/pg",
            "the folder " + acl + "/x above it may be written by other users (mode 0775, no sticky bit): they could "
                              "rename it away",
            "take the default ACL off the folder it is made in as root: ", "setfacl -k " + acl, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const ProcResult r = row.pgInstance ? AsNobody({"bash", pgInstance, "start", row.at})
                                            : AsNobody({"bash", run}, {{"WORK", row.at}});
        if (row.pgInstance) {
            EXPECT_EQ(1, r.exitCode) << r.out << r.err;
            EXPECT_EQ("pg-instance: " + row.at + ": " + row.said + "; nothing was written in it; " + row.step + row.typed
                    + "\n",
                r.err);
        } else {
            EXPECT_EQ(2, r.exitCode) << r.out << r.err;
            EXPECT_EQ("tools/run: WORK=\"" + row.at + "\": " + row.said + "; nothing was made or touched; " + row.step
                    + row.typed + ", or name another WORK\n",
                r.err);
        }
        const ProcResult theirs = AsNobody({"bash", "-c", row.typed});
        EXPECT_EQ(row.asRoot, theirs.exitCode != 0) << theirs.err;
        if (row.asRoot) {
            const ProcResult root = runProgramSameIpc("bash", {"-c", row.typed});
            EXPECT_EQ(0, root.exitCode) << root.err;
        }
        if (row.pgInstance) {
            const ProcResult started = AsNobody({"bash", pgInstance, "start", row.at});
            EXPECT_EQ(0, started.exitCode) << started.out << started.err;
            EXPECT_EQ(0, AsNobody({"bash", pgInstance, "stop", row.at}).exitCode);
        } else {
            const ProcResult stop = AsNobody({"bash", run, "stop"}, {{"WORK", row.at}});
            EXPECT_EQ(0, stop.exitCode) << stop.out << stop.err;
            EXPECT_EQ("no centre runs for work folder " + row.at + "\n", stop.out);
        }
    }
}

// The program folders (server/vorn_1 and its bin, config, log and run
// folders) hold what the run and Warden put there, links only in the bin
// folder: a folder renamed among them (the bin folder moved to another name
// in server/vorn_1, or into its log folder) holds links where the run makes
// none, and the step removes that folder, once, not the link found in it.
// Typed as printed, it puts it right: the stop finds no centre and ends 0.
// The control: the links in the bin folder, where the run makes them.
TEST(RunCommandTrust, AFolderRenamedAmongTheProgramFoldersIsWhatTheStepRemoves)
{
    WorkDir dir;
    const std::string work = dir.mkdir("w"), srv = work + "/server/vorn_1";
    const Env env{{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}};
    const struct {
        const char* what;
        std::string folder;
        bool refused;
    } rows[] = {
        {"the bin folder", "bin", false},
        {"the bin folder renamed in server/vorn_1", "moved", true},
        {"the bin folder moved into the log folder", "log/bin", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = srv + "/" + row.folder;
        fs::create_directories(folder);
        ASSERT_EQ(0, runProgramSameIpc("chmod", {"-R", "go-w", work}).exitCode);
        fs::create_symlink(binPath("Warden"), folder + "/Warden");
        for (const std::string command : {"start", "stop"}) {
            if (!row.refused)
                break;
            SCOPED_TRACE(command);
            const ProcResult r = runProgramSameIpc("bash", {RunPath(), command}, env, 60);
            EXPECT_EQ(2, r.exitCode) << r.out << r.err;
            const std::string done = command == "start"
                ? "nothing was made or touched"
                : "the stop only ends the centre's processes: it writes, removes and stops nothing else";
            EXPECT_EQ("tools/run: WORK=\"" + work + "\": " + folder + "/Warden is a link; " + done
                    + "; remove the folder that holds it: rm -r " + folder + NextStep(command, work) + "\n",
                r.err);
        }
        if (row.refused) {
            EXPECT_EQ(0, runProgramSameIpc("bash", {"-c", "rm -r " + folder}).exitCode);
        }
        const ProcResult stop = runProgramSameIpc("bash", {RunPath(), "stop"}, env, 60);
        EXPECT_EQ(0, stop.exitCode) << stop.out << stop.err;
        EXPECT_EQ("no centre runs for work folder " + work + "\n", stop.out);
        fs::remove_all(work + "/server");
    }
}

// A reset removes the centre's System V objects as the one judge calls them
// (size, owner and creator: cfgload --remove), never by their owner only:
// with no centre run, another user's segment 13 given to root is named and
// left as it is beside the centre's own, which go, and the reset says that a
// start is refused until the key is free, with the command that frees it;
// typed, the key is free and the start's look at the keys passes. The
// control: the centre's own segment 13 goes with the rest, and the reset
// names the start.
TEST(RunCommandTrust, AResetRemovesOnlyWhatTheJudgeCallsTheCentres)
{
    WorkDir dir;
    const std::string work = dir.file("w"), cfg = dir.file("cfg");
    writeFile(cfg, "TraceLevel=1\n");
    const std::string run = "WORK=" + work + " bash " + RunByPath();
    const Env env{{"WORK", work}, {"VORN_BIN_DIR", std::getenv("VORN_BIN_DIR")}};
    const ForeignObject given = {"nobody's segment 13 given to root", true, 13, 5120, 0600, 65534,
        ForeignObject::ChildGone, true,
        {"not removed: shared memory key 0xd (13) is not the centre's (another creator): id ID, 5120 bytes, the "
         "centre's 5120; owner uid 0 (root), creator uid 65534 (nobody), this user uid 0 (root); created by pid PID, "
         "no longer running, 0 processes attached; left as it is\n"
         "removed the centre's shared memory (keys 0xa) and semaphores (keys 0xa, 0xb, 0xd); a start is refused "
         "while another program holds a key of the centre's: end the program that holds it, or remove it as its "
         "owner or root (ipcrm -M 0xd), then '"}};
    const struct {
        const char* what;
        const ForeignObject* segment13; // instead of the centre's own
        std::string said;
    } rows[] = {
        {"the centre's own segment 13", nullptr,
            "removed the centre's shared memory (keys 0xa, 0xd) and semaphores (keys 0xa, 0xb, 0xd); '"},
        {given.name, &given, given.says[0]},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(0, runProgramSameIpc("cfgload", {cfg}).exitCode);
        ASSERT_GE(::semget(13, 1, IPC_CREAT | IPC_EXCL | 0600), 0);
        std::string said = row.said;
        ObjectState before;
        if (row.segment13 != nullptr) {
            int hold = -1;
            const pid_t maker = MakeForeign(*row.segment13, &hold);
            before = StateOf(true, 13);
            said.replace(said.find("ID"), 2, std::to_string(before.id));
            said.replace(said.find("PID"), 3, std::to_string(maker));
        } else {
            ASSERT_GE(::shmget(13, 5120, IPC_CREAT | IPC_EXCL | 0600), 0);
        }
        const ProcResult reset = runProgramSameIpc("bash", {RunPath(), "reset"}, env, 60);
        EXPECT_EQ(0, reset.exitCode) << reset.out << reset.err;
        EXPECT_EQ("no centre runs for work folder " + work + "\n" + said + run + "' starts it afresh\n", reset.out);
        if (row.segment13 != nullptr) {
            const ObjectState after = StateOf(true, 13);
            EXPECT_EQ(before.id, after.id);
            EXPECT_EQ(0u, after.uid);
            EXPECT_EQ(before.bytes, after.bytes);
            EXPECT_EQ(1u, ObjectCount("/proc/sysvipc/shm") + ObjectCount("/proc/sysvipc/sem"));
            EXPECT_EQ(1, runProgramSameIpc("cfgload", {"--keys"}).exitCode);
            const ProcResult typed = runProgramSameIpc("bash", {"-c", "ipcrm -M 0xd"});
            EXPECT_EQ(0, typed.exitCode) << typed.err;
        }
        EXPECT_EQ(0u, ObjectCount("/proc/sysvipc/shm") + ObjectCount("/proc/sysvipc/sem"));
        const ProcResult keys = runProgramSameIpc("cfgload", {"--keys"});
        EXPECT_EQ(0, keys.exitCode) << keys.err;
    }
}

} // namespace
