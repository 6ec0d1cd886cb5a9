// The work of Outflow's own task kinds, registered beside the senders of
// the application library: 1 (nothing), 514 and 614 (an outside program),
// 900 (the day switch) and 908 (the session switch).
#include <cstdlib>
#include <string>

#include "ENTITYPUB.h"
#include "OutflowSend.h"
#include "OutflowTask.h"
#include "ProcUtil.h"
#include "centerpub.h"
#include "cstring.h"

namespace {

int Nothing(CWAITSINFO, char*) { return 0; }

// The task's DLWRKDATE, DLTRANSCODE and SBNKNO as the program's argv[0],
// argv[1] and argv[2]; -1 when it cannot be started.
int StartProgram(const char* program, const CWAITSINFO& task)
{
    const std::string a0 = task.m_DLWRKDATE.CStr();
    const std::string a1 = task.m_DLTRANSCODE.CStr();
    const std::string a2 = task.m_SBNKNO.CStr();
    return qorsexec(program, a0.c_str(), a1.c_str(), a2.c_str(), nullptr);
}

int Start514(CWAITSINFO task, char*) { return StartProgram("SS0514", task); }
int Start614(CWAITSINFO task, char*) { return StartProgram("SS0614", task); }

int SwitchDay(CWAITSINFO task, char*)
{
    CString date = task.m_SNDDATE.CStr();
    // A task of an earlier date than the work date was taken again because
    // its own switch moved the work date and was cut off: it completes that
    // switch, and is done when the day end is already through.
    if (getWorkDate() != task.m_CDATE.CStr())
        CompleteDaySwitch(date, "1");
    else
        DaySwitch(date, "1");
    return 0;
}

int SwitchSession(CWAITSINFO task, char*)
{
    const CString date = task.m_SNDDATE.CStr();
    CString netNo;
    netNo.Format("%d", task.m_NEXTNETNO.val());
    // The session the task's switch closes (the current one at its first
    // run) is kept with the task until its removal, beside its message
    // identifiers: a run again after that switch moved the sessions (a loss
    // or a kill before the removal) completes it, or is done with nothing
    // sent when the closed session is netted.
    const entity::ReservedIds closed =
        outflow::ReserveIds(outflow::TaskKey(task), "908", [] { return std::to_string(getNetNo()); });
    NetNoSwitchOfTask(date, netNo, static_cast<int>(std::strtol(closed.seqNo.c_str(), nullptr, 10)));
    return 0;
}

} // namespace

OUTFLOW_TASK(1, Nothing);
OUTFLOW_TASK(514, Start514);
OUTFLOW_TASK(614, Start614);
OUTFLOW_TASK(900, SwitchDay);
OUTFLOW_TASK(908, SwitchSession);
