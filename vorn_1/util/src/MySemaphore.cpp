#include "MySemaphore.h"

#include "KeyHolder.h"
#include "SemOps.h"
#include "SysRefData.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

MySemaphore::MySemaphore() : m_nKey(-1), m_nStatus(-1), m_semID(-1)
{
}

MySemaphore::MySemaphore(int nKey) : m_nKey(-1), m_nStatus(-1), m_semID(-1)
{
    Init(nKey);
}

int MySemaphore::Init(int nKey)
{
    m_nStatus = 0;
    m_nKey = nKey;
    std::string strRefusal;
    switch (ClaimKey(IpcKind::Sem, nKey, 1, SRD_SHM_MODE, m_semID, strRefusal)) {
    case KeyClaim::Own:
        printf("取得Key=[%d]的信号量成功\n", nKey);
        return 0;
    case KeyClaim::Foreign:
        // Another program's set: no operation of the centre's ever touches
        // it, so a lock it keeps taken is never waited on.
        printf("%s\n", strRefusal.c_str());
        m_nStatus = -1;
        return -1;
    case KeyClaim::Failed:
        printf("Key=[%d]的信号量不存在,创建也失败\n", nKey);
        m_nStatus = -1;
        return -1;
    case KeyClaim::Made:
        break;
    }
    // Only the process that really creates the set gives it its first value,
    // so a lock taken meanwhile by another process is never reset.
    printf("创建Key=[%d]的信号量成功\n", nKey);
    if (SemSetValue(m_semID, 1) != 0) {
        printf("给信号量=[%d]赋初值失败\n", nKey);
        m_nStatus = -1;
        return -1;
    }
    return 0;
}

bool MySemaphore::Ready()
{
    if (m_nStatus != 0 || m_semID < 0) {
        printf("MySemaphore Key = [%d]没有正常构造\n", m_nKey);
        return false;
    }
    return true;
}

int MySemaphore::Lock()
{
    if (!Ready())
        return -1;
    if (SemStep(m_semID, -1) != 0) {
        printf("加锁冲突");
        return 1;
    }
    return 0;
}

int MySemaphore::LockWithin(int nSeconds)
{
    if (!Ready())
        return -1;
    if (SemTakeWithin(m_semID, nSeconds) != 0) {
        // A wait cut short by a signal or a failed call still takes its
        // time, so a caller's retry count stays a count of seconds.
        if (errno != EAGAIN)
            sleep(static_cast<unsigned>(nSeconds));
        printf("加锁冲突");
        return 1;
    }
    return 0;
}

int MySemaphore::UnLock()
{
    if (!Ready())
        return -1;
    if (SemStep(m_semID, +1) != 0) {
        printf("解锁[%d]失败\n", m_nKey);
        return 1;
    }
    return 0;
}

int MySemaphore::Reset()
{
    if (!Ready())
        return -1;
    if (SemSetValue(m_semID, 1) != 0) {
        printf("给信号量=[%d]赋初值失败\n", m_nKey);
        return -1;
    }
    printf("成功Reset");
    return 0;
}
