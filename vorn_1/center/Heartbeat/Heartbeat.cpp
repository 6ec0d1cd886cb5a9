// Heartbeat: keeps the communication check going. Each cycle reads the
// check interval (system parameter "055", seconds), starts one Pinger
// without waiting for it and sleeps the interval by its clock; an interval
// of 0 or less ends it.
//
//   Heartbeat
//
// Only one Heartbeat runs for a user and program path. Every Pinger it
// starts inherits its PROC_NAME and traces into its log. Every end has
// exit status 0.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <sys/syscall.h>
#include <unistd.h>

#include "DbConn.h"
#include "ENTITYPUB.h"
#include "ProcUtil.h"
#include "ProgramStart.h"
#include "SysRefDataSvr.h"
#include "Trace.h"

namespace {

// Before any interval was read, a failed read is retried after this long.
const int kFirstRetrySeconds = 60;

// The interval of this cycle; false (traced, rolled back) when it cannot be
// read (a missing "055" row, a database failure).
bool readInterval(int& seconds)
{
    Trace2(9, __FILE__, __LINE__, "从数据库中取通讯检测间隔时间\n");
    try {
        seconds = getHeartbeatTime();
        entity::dbConn().commit();
    } catch (const CQORSException& e) {
        Trace2(0, __FILE__, __LINE__, "取通讯检测间隔时间失败[%s]%s\n", static_cast<const char*>(e.GetErrCode()),
               static_cast<const char*>(e.GetErrInfo()));
        return false;
    } catch (const std::exception& e) {
        Trace2(0, __FILE__, __LINE__, "取通讯检测间隔时间失败[%s]\n", e.what());
        try {
            entity::dbConn().rollback();
        } catch (const std::exception&) {
        }
        return false;
    }
    Trace2(9, __FILE__, __LINE__, "通讯检测间隔时间[%d]\n", seconds);
    return true;
}

// The program's clock in seconds: the monotonic one, which a real clock's
// steps (a time set by hand) never move back, and which a fake clock in
// tests (libfaketime) runs at its rate.
double clockSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A sleep ends a hair short of its mark on a fake clock's scaled time.
const double kClockSlack = 0.01;

// Sleeps `seconds` by the program's clock. On a clock that runs (the real
// one, or a fake one at any positive rate) the sleep alone takes that long.
// A fake clock that stands still or runs backward ends every sleep at once,
// and the cycles would start Pinger after Pinger without pause: there the
// interval has not passed by the clock, so the wait goes on, a real second
// at a time (the system call itself, which the fake clock does not scale),
// for as long as it has not.
void sleepInterval(int seconds)
{
    const double until = clockSeconds() + seconds;
    sleep(static_cast<unsigned>(seconds));
    const timespec second{1, 0};
    while (clockSeconds() < until - kClockSlack)
        syscall(SYS_nanosleep, &second, nullptr);
}

// Starts one Pinger; a start that fails is traced and the cycles go on.
void pinger()
{
    int err = 0;
    if (qorsexecErr("Pinger", "Pinger", nullptr, nullptr, &err) != 0 && err != 0)
        Trace2(0, __FILE__, __LINE__, "执行程序Pinger出错[%s]", std::strerror(err));
}

} // namespace

int main(int argc, char* argv[])
{
    (void)argc;
    // The configuration reader is kept until the program ends.
    SysRefDataSvr srd(false, 0);
    if (!centerpub::StartConnected(argv[0], srd))
        return 0;

    int last = kFirstRetrySeconds;
    for (;;) {
        int seconds = 0;
        if (!readInterval(seconds)) {
            sleepInterval(last);
            continue;
        }
        // A negative interval would be an endless sleep: it ends the
        // program as 0 does.
        if (seconds <= 0)
            break;
        pinger();
        last = seconds;
        sleepInterval(seconds);
    }
    return 0;
}
