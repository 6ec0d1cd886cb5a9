#include "SysRefDataSvr.h"

#include "LocalTime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/time.h>
#include <unistd.h>

SysRefDataSvr::SysRefDataSvr(bool bWriteFlg, int bInitSem)
    : m_pSysRefData(nullptr), m_bLocked(0), m_iErrCode(0), m_tKey(SRD_SHM_KEY), m_iSemId(-1),
      m_iShmId(-1)
{
    int nErr = 0;
    if (!bWriteFlg) {
        m_iShmId = shmget(m_tKey, SRD_SHM_SIZE, 0);
        nErr = errno;
    } else {
        m_iShmId = shmget(m_tKey, SRD_SHM_SIZE, IPC_CREAT | SRD_SHM_MODE);
        nErr = errno;
        if (m_respool.Init(SRD_POOL_SEM_KEY, 0) != 0)
            printf("初始化资源池失败");
    }
    if (m_iShmId < 0) {
        printf("申请共享内存出错[%s]\n", strerror(nErr));
        return;
    }
    void* p = shmat(m_iShmId, nullptr, 0);
    if (p == reinterpret_cast<void*>(-1)) {
        printf("申请共享内存出错[%s]\n", strerror(errno));
        return;
    }
    m_pSysRefData = static_cast<SysRefData*>(p);
    if (bInitSem && m_semLock.Init(SRD_SHM_KEY) != 0)
        printf("初始化信号锁失败");
}

SysRefDataSvr::~SysRefDataSvr()
{
    if (m_bLocked)
        UnlockSysRefData();
    if (m_pSysRefData != nullptr)
        shmdt(m_pSysRefData);
}

int SysRefDataSvr::GetTraceLevel()
{
    return m_pSysRefData ? m_pSysRefData->m_nTraceLevel : 9;
}

int SysRefDataSvr::GetLogLevel()
{
    return m_pSysRefData ? m_pSysRefData->m_nLogLevel : 0;
}

int SysRefDataSvr::GetMaxBackoutCnt()
{
    return m_pSysRefData ? m_pSysRefData->m_nMaxBackoutCount : -1;
}

int SysRefDataSvr::GetMaxProcCnt()
{
    return m_pSysRefData ? m_pSysRefData->m_nMaxProcessCount : -1;
}

int SysRefDataSvr::GetCurProcCnt()
{
    return m_pSysRefData ? m_pSysRefData->m_nCurProcessCount : -1;
}

int SysRefDataSvr::TextField(const char* pField, int nWidth, CString& str)
{
    if (m_pSysRefData == nullptr)
        return -1;
    // A text that fills the whole width has no terminator.
    CString strValue(pField, nWidth);
    strValue.TrimRight();
    str = strValue;
    return 0;
}

#define SRD_TEXT_GETTER(name, field)                                                               \
    int SysRefDataSvr::name(CString& str)                                                          \
    {                                                                                              \
        return m_pSysRefData ? TextField(m_pSysRefData->field, sizeof m_pSysRefData->field, str) \
                             : -1;                                                                 \
    }

SRD_TEXT_GETTER(GetMQManager, m_szMQMgrName)
SRD_TEXT_GETTER(GetDBname, m_szDBname)
SRD_TEXT_GETTER(GetUserId, m_szUserId)
SRD_TEXT_GETTER(GetPassWD, m_szPassWD)
SRD_TEXT_GETTER(GetLocalIP, m_szLocalIP)
SRD_TEXT_GETTER(GetCtlLogPath, m_szCtlLogPath)
SRD_TEXT_GETTER(GetMQLogPath, m_szMQLogPath)
SRD_TEXT_GETTER(GetSysLogPath, m_szSysLogPath)
SRD_TEXT_GETTER(GetBigMsgPath, m_szBigMsgPath)

#undef SRD_TEXT_GETTER

int SysRefDataSvr::ProgEntryCount()
{
    int nCount = m_pSysRefData->m_nMsgProcCount;
    int nOffset = m_pSysRefData->m_nMsgProcOffset;
    if (nCount <= 0 || nOffset < 0 || nOffset >= SRD_SHM_SIZE)
        return 0;
    // A table that would run past the segment is read only as far as it fits.
    int nFit = (SRD_SHM_SIZE - nOffset) / SRD_PROG_ENTRY_SIZE;
    return nCount < nFit ? nCount : nFit;
}

int SysRefDataSvr::GetQORProgName(const char* szQORCode, CString& strProgName)
{
    if (m_pSysRefData == nullptr || szQORCode == nullptr)
        return -1;
    int nCount = ProgEntryCount();
    const char* pTable = reinterpret_cast<const char*>(m_pSysRefData) + m_pSysRefData->m_nMsgProcOffset;
    size_t nCodeLen = strnlen(szQORCode, SRD_PROG_TYPE_LEN);
    for (int i = 0; i < nCount; ++i) {
        const char* pEntry = pTable + i * SRD_PROG_ENTRY_SIZE;
        if (nCodeLen == SRD_PROG_TYPE_LEN && memcmp(pEntry, szQORCode, SRD_PROG_TYPE_LEN) == 0) {
            CString strName(pEntry + SRD_PROG_TYPE_LEN, SRD_PROG_NAME_LEN);
            strName.TrimRight();
            strProgName = strName;
            return 0;
        }
    }
    return -1;
}

int SysRefDataSvr::GetProgInfo(const char** pptr, int& nCount)
{
    *pptr = nullptr;
    nCount = 0;
    if (m_pSysRefData == nullptr)
        return -1;
    int n = ProgEntryCount();
    if (n > 0) {
        nCount = n;
        *pptr = reinterpret_cast<const char*>(m_pSysRefData) + m_pSysRefData->m_nMsgProcOffset;
    }
    return 0;
}

SysRefData* SysRefDataSvr::LockSysRefData()
{
    int nResult = m_semLock.Lock();
    int nCount = 1;
    while (nResult > 0) {
        sleep(1);
        nResult = m_semLock.Lock();
        if (nResult > 0) {
            ++nCount;
            if (nCount > 100)
                printf("警告：[%d]秒内没有锁定资源!!!!!\n", nCount);
        }
    }
    if (nResult < 0) {
        printf("警告:没有用srd(TRUE,TRUE)的方式得到共享内存，又尝试加锁共享内存!!!!!");
        return nullptr;
    }
    m_bLocked = -1;
    return m_pSysRefData;
}

int SysRefDataSvr::UnlockSysRefData()
{
    if (m_semLock.UnLock() != 0)
        return 0;
    m_bLocked = 0;
    return -1;
}

int SysRefDataSvr::IncOnlyIndex()
{
    CString strTime;
    return IncOnlyIndexAt(strTime);
}

namespace {

unsigned RoundSecond(const SysRefData* p)
{
    const unsigned char* b = p->m_byIndexRoundSecond;
    return static_cast<unsigned>(b[0]) | static_cast<unsigned>(b[1]) << 8 |
           static_cast<unsigned>(b[2]) << 16;
}

void SetRoundSecond(SysRefData* p, unsigned nSecond)
{
    p->m_byIndexRoundSecond[0] = static_cast<unsigned char>(nSecond);
    p->m_byIndexRoundSecond[1] = static_cast<unsigned char>(nSecond >> 8);
    p->m_byIndexRoundSecond[2] = static_cast<unsigned char>(nSecond >> 16);
}

unsigned Low24(time_t t)
{
    return static_cast<unsigned>(t) & 0xFFFFFFu;
}

} // namespace

int SysRefDataSvr::IncOnlyIndexAt(CString& strTime)
{
    SysRefData* p = LockSysRefData();
    if (p == nullptr)
        return -1;
    int nIndex = p->m_nMaxTranCount + 1;
    if (nIndex > 999 || nIndex < 0)
        nIndex = 0;
    time_t tNow = time(nullptr);
    if (nIndex == 1) {
        // A unique name is the second plus the index: a new round of 1,000
        // indexes must not start in the second in which the last one ended.
        while (Low24(tNow) == RoundSecond(p)) {
            struct timeval tv;
            gettimeofday(&tv, nullptr);
            usleep(static_cast<useconds_t>(1000000 - tv.tv_usec));
            tNow = time(nullptr);
        }
    } else if (nIndex == 0) {
        SetRoundSecond(p, Low24(tNow));
    }
    p->m_nMaxTranCount = nIndex;
    strTime = GetTimeAt(tNow, "YYMMDDHHMMSS");
    UnlockSysRefData();
    return nIndex;
}

CString GetQMGRName()
{
    SysRefDataSvr srd(false, 0);
    CString strName;
    srd.GetMQManager(strName);
    return strName;
}

int GetOnlyIndexAt(CString& strTime)
{
    SysRefDataSvr srd(true, -1);
    int nIndex = srd.m_pSysRefData ? srd.IncOnlyIndexAt(strTime) : -1;
    if (nIndex < 0) {
        strTime = GetTime("YYMMDDHHMMSS");
        nIndex = 0;
    }
    return nIndex;
}

int GetOnlyIndex()
{
    CString strTime;
    return GetOnlyIndexAt(strTime);
}

int GetCurResPoolDepth()
{
    SysRefDataSvr srd(true, 0);
    CPoolAccess pool(SRD_POOL_SEM_KEY, 0);
    return pool.GetCurrentDepth();
}

int AddProcessCnt()
{
    SysRefDataSvr srd(true, 0);
    CPoolAccess pool(SRD_POOL_SEM_KEY, 0);
    int nResult;
    while ((nResult = pool.Employ()) > 0)
        sleep(2);
    return nResult;
}

int SubProcessCnt()
{
    SysRefDataSvr srd(true, 0);
    CPoolAccess pool(SRD_POOL_SEM_KEY, 0);
    return pool.Fire();
}
