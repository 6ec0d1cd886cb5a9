// Keeping the list's programs running.
//
// Each entry is started as its argument vector with execv in the bin folder
// (no shell), standard input from /dev/null and standard output and error
// appended to log/<name>.out (its user's alone: 0600, PrivateFile.h); its
// pid goes to run/<name>.pid (readable by all: the pid, then the command
// line with its words joined by blanks). The copy Warden
// started runs until that child has ended, whatever its command line shows
// meanwhile (a script, a program that rewrites its argv). With no copy of
// its own, Warden starts an entry only when no process of its centre runs
// it (getProcessNum), by the one judge of the centre's processes
// (ProcUtil.h): every uid of it this user's, in Warden's PID namespace,
// its program the very file the bin folder's entry names (device and
// inode), Warden's own mark (VORN_WORK) or none and working in this bin
// folder, and exactly the entry's vector as its /proc command line. A copy
// started by hand is never doubled, an editor, a tail or a longer name
// never passes for the program, another user's process never does whatever
// command line, folder and environment it chose (a set-user-ID program of
// the system, whose /proc folder is root's), and a program of another work
// folder or another namespace (a test's centre, a copy under unshare) never
// keeps this centre's from running. An entry whose pid file names such a
// process when Warden starts is taken over and watched by that rule. The
// log names the process found and the status of each copy of Warden's that
// ended.
//
// A program found gone, or one that could not be started (missing from the
// bin folder, not executable, no fork), is started again after a pause: 1 s,
// doubling up to 60 s for as long as each run ends within 10 s of its start;
// a run of 10 s or more brings the pause back to 1 s.
#pragma once

#include "WardenList.h"

#include <string>
#include <sys/types.h>
#include <vector>

struct WardenFolders {
    std::string strBin; // $HOME/server/vorn_1/bin: the programs
    std::string strRun; // $HOME/server/vorn_1/run: Warden.pid and the entries' pid files
    std::string strLog; // $HOME/server/vorn_1/log: the entries' output files
};

class WardenWatch {
public:
    WardenWatch(const WardenFolders& folders, std::vector<WardenEntry> entries);

    // One pass over every entry in list order: reaps ended children, starts
    // what is due. Returns the seconds until the next entry is due (at most
    // 1), for the caller's sleep.
    double CheckAll();

private:
    struct Slot {
        WardenEntry entry;
        pid_t pid = 0;          // the running program, 0 when none
        bool bChild = false;    // pid is Warden's own child (else taken over)
        std::string strFound;   // the other processes last reported running
        double dStarted = 0;    // monotonic seconds of its start
        double dDue = 0;        // no count and no start before this moment
        int nPause = 1;         // the pause after the next quick end
    };
    void CheckProc(Slot& slot, double dNow);
    bool Ended(Slot& slot);
    void Schedule(Slot& slot, double dNow, double dRan, const char* pWhy);
    bool Start(Slot& slot, std::string& strWhy);
    std::string PidPath(const Slot& slot) const;

    WardenFolders m_folders;
    std::vector<Slot> m_slots;
};

// The number of running processes of this centre (above) whose /proc
// command line is argv exactly and whose program is argv[0] in the bin
// folder strBin, their pids in pids; -1 when /proc cannot be read.
int getProcessNum(const std::vector<std::string>& argv, const std::string& strBin, std::vector<int>& pids);
// Monotonic seconds.
double WardenNow();
