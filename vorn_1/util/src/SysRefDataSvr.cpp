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
    : m_pSysRefData(nullptr), m_seg(SRD_SHM_KEY, SRD_SHM_SIZE, bWriteFlg)
{
    if (bWriteFlg && m_respool.Init(SRD_POOL_SEM_KEY, 0) != 0)
        printf("初始化资源池失败");
    m_pSysRefData = static_cast<SysRefData*>(m_seg.Base());
    if (m_pSysRefData != nullptr && bInitSem)
        m_seg.InitLock();
}

SysRefDataSvr::~SysRefDataSvr() = default;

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
    str = SrdTextField(pField, nWidth);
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
    return SrdProgEntryCount(m_pSysRefData->m_nMsgProcCount, m_pSysRefData->m_nMsgProcOffset,
                             SRD_SHM_SIZE, SRD_PROG_ENTRY_SIZE);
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
            strProgName = SrdTextField(pEntry + SRD_PROG_TYPE_LEN, SRD_PROG_NAME_LEN);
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
    return static_cast<SysRefData*>(m_seg.Lock());
}

int SysRefDataSvr::UnlockSysRefData()
{
    return m_seg.Unlock();
}

int SysRefDataSvr::IncOnlyIndex()
{
    CString strTime;
    return IncOnlyIndexAt(strTime);
}

int SysRefDataSvr::IncOnlyIndexAt(CString& strTime)
{
    if (m_pSysRefData == nullptr)
        return -1;
    struct timeval tvNow;
    int nIndex = m_seg.NextIndex(m_pSysRefData->m_nMaxTranCount,
                                 m_pSysRefData->m_byIndexRoundSecond, tvNow);
    if (nIndex >= 0)
        strTime = GetTimeAt(tvNow.tv_sec, "YYMMDDHHMMSS");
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
