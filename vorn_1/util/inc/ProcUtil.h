// Process utilities of the centre programs: the single-instance check made
// once at start, and the start of an outside program without waiting for it.
#pragma once

// The number of processes of the calling process's user whose full-format
// listing line ("ps -f -u USER") contains pName, not counting grep's own
// lines; the caller goes on only when it is exactly 1 (itself). The name
// reaches the shell as one quoted word, so no character of it changes the
// command; the listing goes to a scratch file of this call's own in the
// current directory ("temp.log.XXXXXX"), removed afterwards. The user is
// USER, or the process's own user name when USER is unset. -1 when the
// listing cannot be written or read (every start is then refused), or for
// a name of more than 900 bytes.
int CheckProcNum(char* pName);
// The same over every user's processes ("ps -ef").
int CheckProcNum(const char* pName);

// Starts szProgName, searched through PATH, with the argument vector szAg0
// (in the place of the program's name), szAgr1, szAgr2 (szAgr3 is not
// passed) and does not wait for it to end. 0 once the program runs; -1 when
// the fork fails or the program cannot be started (the child traces
// "调用程序%s失败\n" at level 0 and ends with status 0). The parent learns
// of a failed start through a close-on-exec pipe, so a task that names a
// missing program is not counted as done.
int qorsexec(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2,
             const char* szAgr3);
// Behaves exactly like qorsexec.
int qorsexecforce(const char* szProgName, const char* szAg0, const char* szAgr1, const char* szAgr2,
                  const char* szAgr3);
