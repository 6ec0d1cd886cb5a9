// Another user's process that passes for a centre's by all it may choose:
// nobody (uid 65534) starts a set-user-ID program of root's (as su is,
// waiting for ever), so that its /proc folder is root's while its real uid
// stays nobody's ("Uid: 65534 0 0 0"), with the command line, working
// folder and environment (env -i) of nobody's choosing; or, as the
// control, nobody's own plain copy of the same program. The program is a
// copy of cat, which waits on a pipe that stays open, made in a tmpfs that
// the case mounts in its own mount namespace (so no nosuid mount of the
// machine's takes the set-user-ID bit away).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vorn::test {

class ForeignUser {
public:
    // The programs are made under folder/suid; folder must be a folder
    // nobody may reach.
    explicit ForeignUser(const std::string& folder);
    ~ForeignUser();
    ForeignUser(const ForeignUser&) = delete;
    ForeignUser& operator=(const ForeignUser&) = delete;

    // Starts, as nobody, the set-user-ID program (or with setUid false the
    // plain one) with argv0 alone as its command line, working in cwd, with
    // only the environment entries env (NAME=VALUE), in a session of its
    // own; with rootBeside, a process of root's (a sleep) is in that
    // session too (RootBeside() names it). Its pid once it runs, 0 when it
    // did not come.
    pid_t Start(bool setUid, const std::string& argv0, const std::string& cwd, const std::vector<std::string>& env,
                bool rootBeside = false);
    // The uids of process pid as its /proc status shows them ("65534 0 0 0").
    static std::string Uids(pid_t pid);
    static bool Alive(pid_t pid);
    // The set-user-ID program, or the plain one.
    std::string Program(bool setUid) const { return dir_ + (setUid ? "/su" : "/cat"); }
    pid_t RootBeside() const { return root_; }

private:
    std::string dir_;
    std::vector<pid_t> started_;
    pid_t root_ = 0;
};

} // namespace vorn::test
