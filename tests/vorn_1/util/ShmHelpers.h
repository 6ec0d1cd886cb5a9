// Helpers of the foundation library's tests around the shared configuration
// memory. Every test case runs in its own IPC namespace, so a segment made
// here is seen only by this case and the children it starts.
#pragma once

#include "SysRefDataSvr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace utiltest {

// Creates (or finds) the segment and sets the trace level.
inline void SetTraceLevel(int level)
{
    SysRefDataSvr srd(true, 0);
    ASSERT_NE(srd.m_pSysRefData, nullptr);
    srd.m_pSysRefData->m_nTraceLevel = level;
}

// Runs fn in n child processes at once (stdout discarded); fn gets the
// child's number. True when every child exited 0.
template <class Fn> bool RunChildren(int n, Fn fn)
{
    fflush(nullptr);
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            if (!freopen("/dev/null", "w", stdout))
                _exit(3);
            int rc = fn(i);
            fflush(nullptr);
            _exit(rc);
        }
        pids.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}

// Standard output written by fn (printf included).
template <class Fn> std::string StdoutOf(Fn fn)
{
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

} // namespace utiltest
