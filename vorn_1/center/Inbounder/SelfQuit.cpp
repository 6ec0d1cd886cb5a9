#include "SelfQuit.h"

#include <cstdio>
#include <cstdlib>

#include "Database.h"
#include "InboundGlobals.h"
#include "LocalTime.h"
#include "SYSPARM.h"
#include "Trace.h"

int GetProcQuitDays()
{
    CString strValue;
    int nResult = zub::eSQLRtnFail;
    try {
        CSYSPARM parm;
        parm.m_CODE = "218";
        nResult = parm.findByPK(CSYSPARM::kValue);
        if (nResult == zub::eSQLRtnOK)
            strValue = parm.m_PARMVALUE.asString().c_str();
        // A row written by hand with a character that has no GBK form holds
        // no value any read can give: it is a missing one, not a failure
        // that would end every idle receiver at once.
        else if (parm.unreadableText())
            nResult = zub::eSQLRtnNotFound;
    } catch (...) {
        nResult = zub::eSQLRtnFail;
    }
    if (nResult == zub::eSQLRtnNotFound) {
        strValue = "30";
    } else if (nResult != zub::eSQLRtnOK) {
        Trace2(0, __FILE__, __LINE__, "参数表查找进程池自维护周期[218]出错[%d]\n", nResult);
        std::exit(1);
    }
    strValue.Trim();
    return static_cast<int>(std::strtol(strValue, nullptr, 10));
}

bool IsSelfQuitDay()
{
    char szToday[9];
    GetCurrentDate(szToday);
    const int nRunDays = Database::DateDiff(szToday, g_szStartDay);
    const int nQDays = GetProcQuitDays();
    printf("szToday=[%s],g_szStartDay=[%s],nRunDays=[%d],nQDays=[%d]\n", szToday, g_szStartDay, nRunDays,
           nQDays);
    fflush(stdout);
    return nQDays != 0 && nRunDays >= nQDays;
}

void gettime(char* szTime)
{
    getTime(szTime);
}
