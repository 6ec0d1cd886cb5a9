// COutflowRegistry: the work Outflow does for a waiting-to-send task, by
// the task's transaction code.
//
// A task's work is a function taking a copy of the task row and Outflow's
// error buffer (CTransLibPlus::kErrBufLen bytes) and returning the task's
// result: 0 done, 1 done with a note (the buffer's text is logged), any
// other value failed (the buffer holds the reason). Each sender's source
// registers its function once, before main, with
//     OUTFLOW_TASK(418, Send418);
// so Outflow carries out exactly the kinds of work that are linked (the
// library that holds them is linked whole). A code without work is set
// aside by Outflow for handling by hand.
//
// The registry is filled before main and not changed afterwards; a second
// registration of a code is refused (the first stays).
#pragma once

#include "WAITSINFO.h"

typedef int (*OutflowTaskFunc)(CWAITSINFO waitsinfo, char* retstr);

class COutflowRegistry {
public:
    static COutflowRegistry& Get();

    // 0 registered; -1 for a null function, a code outside 0..999 or a code
    // already registered.
    int Add(int nCode, OutflowTaskFunc pFunc);
    // The work of the code, or null.
    OutflowTaskFunc Find(int nCode) const;

    COutflowRegistry(const COutflowRegistry&) = delete;
    COutflowRegistry& operator=(const COutflowRegistry&) = delete;

private:
    COutflowRegistry();
    OutflowTaskFunc m_table[1000];
};

class COutflowRegistrar {
public:
    COutflowRegistrar(int nCode, OutflowTaskFunc pFunc) { COutflowRegistry::Get().Add(nCode, pFunc); }
};

#define OUTFLOW_TASK(CODE, FUNC) static COutflowRegistrar s_outflowTask_##CODE((CODE), (FUNC))
