// Process utilities of the centre programs: the single-instance check made
// once at start, and the start of an outside program without waiting for it.
#pragma once

#include <string>
#include <vector>

// The number of processes of the calling process's user whose program name
// (argv[0], read from /proc) is exactly pName; the caller goes on only when
// it is exactly 1 (itself), so callers pass their own argv[0]. An editor, a
// `tail` or a `grep` naming the program, or a program whose name only begins
// with pName, is not counted; no shell, USER or scratch file is involved.
// -1 when /proc cannot be read (every start is then refused), or for a name
// of more than 900 bytes.
int CheckProcNum(char* pName);
// The same over every user's processes.
int CheckProcNum(const char* pName);
// The number of processes of the calling process's user whose whole command
// line (every argument, read from /proc) is exactly argv, their pids in
// *pPids when it is given; -1 when /proc cannot be read.
int CheckProcNum(const std::vector<std::string>& argv, std::vector<int>* pPids = nullptr);

// Starts szProgName, searched through PATH, with the argument vector szAg0
// (in the place of the program's name), szAgr1, szAgr2 (szAgr3 is not
// passed) and does not wait for it to end. 0 once the program runs; -1 when
// the fork fails or the program cannot be started (the child traces
// "调用程序%s失败\n" at level 0 and ends with status 0). The parent learns
// of a failed start through a close-on-exec pipe, so a task that names a
// missing program is not counted as done.
int qorsexec(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2,
             const char* szAgr3);
// As qorsexec, with the error number of a failed start in *pErr (0 when the
// start succeeded or the fork itself failed).
int qorsexecErr(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2, int* pErr);
// Behaves exactly like qorsexec.
int qorsexecforce(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2,
                  const char* szAgr3);
