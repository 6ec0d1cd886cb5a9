// The work Outflow does for a waiting-to-send task: one descriptor per kind
// of task, registered before main, found by the task's transaction code.
//
// A task's work is a function taking a copy of the task row and Outflow's
// error buffer (CTransLibPlus::kErrBufLen bytes) and returning the task's
// result: 0 done, 1 done with a note (the buffer's text is logged), any
// other value failed (the buffer holds the reason); an exception it raises
// sets the task aside. Each source states its work once, after the
// function, with
//     OUTFLOW_TASK(418, Send418);
// which registers the descriptor {code 418, Send418, "Send418"}. Outflow
// carries out exactly the kinds of work that are linked (the application
// library is linked whole); a code without work is set aside for handling
// by hand.
//
// The registry is filled before main and not changed afterwards. A
// registration it refuses -- a code registered twice, a code outside
// 1..999, no function -- ends the program before main with "task
// registration refused: ..." on standard error (abort).
#pragma once

#include "WAITSINFO.h"

typedef int (*OutflowTaskFunc)(CWAITSINFO waitsinfo, char* retstr);

// One kind of task: its transaction code, its work and the work's name.
struct OutflowTask {
    int nCode = 0;
    OutflowTaskFunc pFunc = nullptr;
    const char* szName = "";
};

class COutflowRegistry {
public:
    static COutflowRegistry& Get();

    // 0 registered; -1 for a null function, a code outside 1..999 or a code
    // already registered (the first stays). The descriptor must live as
    // long as the program (a static object).
    int Add(const OutflowTask& task);
    // The descriptor of the code, or null.
    const OutflowTask* Find(int nCode) const;

    COutflowRegistry(const COutflowRegistry&) = delete;
    COutflowRegistry& operator=(const COutflowRegistry&) = delete;

private:
    COutflowRegistry();
    const OutflowTask* m_table[1000];
};

// Registers a task kind from a static object; a refused registration aborts.
class COutflowRegistrar {
public:
    explicit COutflowRegistrar(const OutflowTask& task);
};

#define OUTFLOW_TASK(CODE, FUNC)                                                                   \
    namespace {                                                                                    \
    constexpr OutflowTask kOutflowTask_##FUNC{.nCode = (CODE), .pFunc = (FUNC), .szName = #FUNC}; \
    const COutflowRegistrar s_outflowRegistrar_##FUNC(kOutflowTask_##FUNC);                        \
    }                                                                                              \
    static_assert((CODE) >= 1 && (CODE) <= 999, "a task code is 1..999")
