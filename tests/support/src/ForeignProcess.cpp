/*
 * Runs harmless copies of cat as uid 65534, one of them set-user-ID root, so that a test has real
 * processes of another user to look at. The constructor puts the copies on a tmpfs of its own, and
 * Start launches one in a new session and finds its pid by searching /proc. The pids found are
 * kept, so the destructor can kill those processes before it detaches the tmpfs.
 */
#include "vorn_test/ForeignProcess.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::test {

namespace fs = std::filesystem;

ForeignUser::ForeignUser(const std::string& folder)
    : dir_(folder + "/suid")
{
    fs::create_directories(dir_);
    // The flags are 0, without MS_NOSUID, so the set-user-ID bit takes effect here even if the
    // folder's own file system would ignore it.
    if (mount("none", dir_.c_str(), "tmpfs", 0, "mode=0755,size=16m") != 0)
        ADD_FAILURE() << "cannot mount a tmpfs on " << dir_;
    fs::copy_file("/bin/cat", dir_ + "/su");
    fs::copy_file("/bin/cat", dir_ + "/cat");
    if (chmod((dir_ + "/su").c_str(), 04755) != 0 || chown((dir_ + "/cat").c_str(), 65534, 65534) != 0)
        ADD_FAILURE() << "cannot make the programs in " << dir_;
}

ForeignUser::~ForeignUser()
{
    for (pid_t pid : started_)
        ::kill(pid, SIGKILL);
    if (root_ != 0)
        ::kill(root_, SIGKILL);
    // MNT_DETACH works even while a process just killed still has its program open here.
    umount2(dir_.c_str(), MNT_DETACH);
}

pid_t ForeignUser::Start(bool setUid, const std::string& argv0, const std::string& cwd,
                         const std::vector<std::string>& env, bool rootBeside)
{
    const std::string prog = Program(setUid);
    // The marker is the command line of the root process in the session.
    // The script's $1 is cwd, $2 argv0, $3 the program, the rest env.
    const std::string marker = randomName("vorn-beside-");
    // setsid -f forks, so the pid has to be looked up afterwards. The program's input is a pipe
    // from a sleep that writes nothing, which keeps cat waiting for up to 600 seconds.
    std::vector<std::string> args{"-f", "bash", "-c",
        std::string(rootBeside ? "exec -a \"$0\" sleep 600 & " : "") +
            "exec >/dev/null 2>&1; exec setpriv --reuid=65534 --regid=65534 --clear-groups env -i \"${@:4}\" "
            "/bin/bash -c 'cd \"$0\" && exec -a \"$1\" \"$2\" < <(exec sleep 600)' \"$1\" \"$2\" \"$3\"",
        marker, cwd, argv0, prog};
    args.insert(args.end(), env.begin(), env.end());
    runProgramSameIpc("setsid", args);
    pid_t pid = 0;
    waitFor([&] {
        std::error_code ec;
        for (const auto& d : fs::directory_iterator("/proc", ec)) {
            const std::string name = d.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const std::string cmdline = readFile(d.path().string() + "/cmdline");
            if (rootBeside && root_ == 0 && cmdline == marker + '\0' + "600" + '\0')
                root_ = std::stoi(name);
            // cat gets no arguments, so its command line is argv0 and one NUL. The real uid comes
            // first in Uids, so "65534 0 0 0" of the set-user-ID copy matches as well. Pids in
            // started_ are passed over, or a second Start with the same argv0 could return the
            // first process.
            if (pid == 0 && cmdline == argv0 + '\0' && Uids(std::stoi(name)).rfind("65534 ", 0) == 0 &&
                std::find(started_.begin(), started_.end(), std::stoi(name)) == started_.end() &&
                fs::read_symlink(d.path() / "exe", ec) == fs::path(prog))
                pid = std::stoi(name);
        }
        return pid != 0 && (!rootBeside || root_ != 0);
    }, 10);
    if (pid != 0)
        started_.push_back(pid);
    return pid;
}

// Gives the real, effective, saved and file system uids with single spaces between them, or ""
// when the process is gone.
std::string ForeignUser::Uids(pid_t pid)
{
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Uid:", 0) == 0) {
            std::istringstream ids(line.substr(4));
            std::string out, id;
            while (ids >> id)
                out += (out.empty() ? "" : " ") + id;
            return out;
        }
    return "";
}

// A process that has ended but is not yet reaped has an empty command line, so it counts as not
// alive.
bool ForeignUser::Alive(pid_t pid)
{
    return pid > 0 && readFile("/proc/" + std::to_string(pid) + "/cmdline").size() > 1;
}

} // namespace vorn::test
