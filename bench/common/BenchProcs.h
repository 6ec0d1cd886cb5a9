// The processes a bench of the receiver starts, and how it fails.
//
// A bench is one process (SetBench names it) that starts the centre's
// programs and processes of its own. Every process it starts is kept until
// it is reaped (Forget), so that a failure of the bench ends them all:
// Fail, in the bench's own process, says what failed, prints the tail of the
// queue manager's error log (the store's own message for each 2102) if it
// holds anything, ends every process started and exits 1; in a process the
// bench started it only says what failed and exits 1 (the bench then ends
// the rest). A process started here outlives no bench, however the bench
// ends (the parent's death signals it).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

struct Centre;

// Names the calling process as the bench (its lines start "NAME: ").
void SetBench(const std::string& name);
// Whether the calling process is the bench itself.
bool IsBench();
// The queue manager's error log, printed by a failure once set.
void SetErrorLog(const std::string& path);

[[noreturn]] void Fail(const std::string& what);

// Starts prog of the centre's bin folder with args, in the work folder, its
// output appended to outFile; its process id. The process ends with SIGTERM
// when the bench ends.
pid_t Spawn(const Centre& c, const std::string& prog, const std::vector<std::string>& args,
            const std::string& outFile);
// Runs prog to its end (its output appended to the work folder's setup.log);
// fails the bench unless it ends with 0.
void Run(const Centre& c, const std::string& prog, const std::vector<std::string>& args);

// Runs body in a child process, its standard output appended to the work
// folder's bench.log; the child exits 0 when body returns. Its process id.
// The child ends with SIGKILL when the bench ends.
template <typename F>
pid_t Child(const Centre& c, F body);

// A process reaped by the caller is no longer one to end.
void Forget(pid_t pid);
// Ends every process started and not yet forgotten: SIGTERM, and SIGKILL
// to those still there after five seconds; all of them reaped.
void EndChildren();

// An exit status as words: "exit status N" or "signal N".
std::string HowEnded(int status);

// Internals of Child: the fork (0 in the child, set up as above) and the
// child's end.
pid_t ForkChild(const Centre& c);
[[noreturn]] void ExitChild();

template <typename F>
pid_t Child(const Centre& c, F body)
{
    const pid_t pid = ForkChild(c);
    if (pid == 0) {
        body();
        ExitChild();
    }
    return pid;
}

} // namespace bench
