#include "PoolAccess.h"

#include "KeyHolder.h"
#include "SemOps.h"
#include "SysRefData.h"

#include <cstdio>
#include <string>

CPoolAccess::CPoolAccess() : m_nKey(-1), m_nStatus(-1), m_semID(-1)
{
}

CPoolAccess::CPoolAccess(int nKey, int nDepth) : m_nKey(-1), m_nStatus(-1), m_semID(-1)
{
    Init(nKey, nDepth);
}

int CPoolAccess::Init(int nKey, int nDepth)
{
    m_nStatus = 0;
    m_nKey = nKey;
    std::string strRefusal;
    switch (ClaimKey(IpcKind::Sem, nKey, 1, SRD_SHM_MODE, m_semID, strRefusal)) {
    case KeyClaim::Own:
        break;
    case KeyClaim::Made: // a new set starts at 0
        printf("创建Key=[%d]的信号量成功\n", nKey);
        break;
    case KeyClaim::Foreign:
        printf("%s\n", strRefusal.c_str());
        m_nStatus = -1;
        return m_nStatus;
    case KeyClaim::Failed:
        printf("Key=[%d]的信号量不存在,创建也失败\n", nKey);
        m_nStatus = -1;
        return m_nStatus;
    }
    if (nDepth > 0)
        Reset(nDepth);
    return m_nStatus;
}

int CPoolAccess::Reset(int nDepth)
{
    if (nDepth <= 0 || m_semID < 0 || m_nStatus < 0)
        return -1;
    if (SemSetValue(m_semID, nDepth) != 0) {
        printf("给信号量=[%d]赋初值失败\n", m_nKey);
        m_nStatus = -1;
    } else {
        printf("设置信号量=[%d]的值为[%d]\n", m_nKey, nDepth);
    }
    return m_nStatus;
}

bool CPoolAccess::Ready()
{
    if (m_nStatus != 0 || m_semID < 0) {
        printf("CPoolAccess Key = [%d]没有正常构造\n", m_nKey);
        return false;
    }
    return true;
}

int CPoolAccess::GetCurrentDepth()
{
    if (!Ready())
        return -1;
    int nValue = semctl(m_semID, 0, GETVAL);
    if (nValue < 0)
        printf("取信号量key=[%d]的当前值失败\n", m_nKey);
    return nValue;
}

int CPoolAccess::Employ()
{
    if (!Ready())
        return -1;
    if (SemStep(m_semID, -1) != 0) {
        printf("加锁冲突");
        return 1;
    }
    return 0;
}

int CPoolAccess::Fire()
{
    if (!Ready())
        return -1;
    if (SemStep(m_semID, +1) != 0) {
        printf("解锁[%d]失败\n", m_nKey);
        return 1;
    }
    return 0;
}
