// What another local user may do to the names the run command and the
// database instance's script use while they use them: swap a folder or a
// link in at a name between a check and its use, put a link of theirs on
// the work folder's path, give the work folder a default ACL, rename what
// is in it under a running centre, have /tmp open to them or give it a
// default ACL; and what a database server may take that is the centre's: a
// System V key. Each case beside its control.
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
// the kernel's own form of the attribute.
void GiveNobodyADefaultAcl(const std::string& path)
{
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    const uint32_t none = 0xffffffff;
    const Entry entries[] = {{0x01, 7, none}, {0x02, 7, 65534}, {0x04, 5, none}, {0x10, 7, none}, {0x20, 5, none}};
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
// centre is started, and the holder's object is left as it was. A segment
// of key 13 made after the keys were judged is refused by Primer, and the
// run says what to do. The control: once they are gone, the start runs.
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

    // Made after the start judged the keys (once the database server runs):
    // Primer refuses it and writes nothing in it, and the run says what puts
    // it right. Once it is removed, the start runs (the control).
    const pid_t watcher = ::fork();
    if (watcher == 0) {
        while (::access((RunPgDir(work) + "/data/postmaster.pid").c_str(), F_OK) != 0)
            ::usleep(5000);
        const ForeignObject late = {"a segment of key 13 of nobody's", true, 13, 5120, 0666, 65534,
            ForeignObject::ChildGone, false, {}};
        int hold = -1;
        MakeForeign(late, &hold);
        ::_exit(0);
    }
    ASSERT_GT(watcher, 0);
    const ProcResult late = runProgramSameIpc("bash", {RunPath()}, env, 180);
    int status = -1;
    ::waitpid(watcher, &status, 0);
    const ObjectState made = StateOf(true, 13);
    ASSERT_GE(made.id, 0) << late.out << late.err;
    EXPECT_EQ(65534u, made.uid);
    EXPECT_EQ(std::string(5120, 'T'), made.bytes);
    EXPECT_EQ(1, late.exitCode) << late.out << late.err;
    EXPECT_TRUE(Has(late.err, "shared memory key 0xd (13) is not the centre's (another owner, another creator)"))
        << late.err;
    EXPECT_TRUE(Has(late.err, "tools/run: a key of the centre's named above is held by another program: end the "
                              "program that holds it, or remove it as its owner or root (ipcrm -M 0xd), then type '"))
        << late.err;
    ::shmctl(made.id, IPC_RMID, nullptr);

    const ProcResult r = stopper.Start();
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
}

} // namespace
