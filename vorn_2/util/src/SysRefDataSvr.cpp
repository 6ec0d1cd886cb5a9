#include "vorn2/SysRefDataSvr.h"

#include <cstring>

namespace vorn2 {

SysRefDataSvr::SysRefDataSvr(bool bWriteFlg, int bInitSem)
    : m_pSysRefData(nullptr), m_seg(SRD_SHM_KEY, SRD_SHM_SIZE, bWriteFlg)
{
    m_pSysRefData = static_cast<SysRefData*>(m_seg.Base());
    if (m_pSysRefData != nullptr && bInitSem)
        m_seg.InitLock();
}

int SysRefDataSvr::GetLogLevel() { return m_pSysRefData ? m_pSysRefData->m_nLogLevel : 1; }
int SysRefDataSvr::GetMacSupport() { return m_pSysRefData ? m_pSysRefData->m_nSupportMac : 1; }
int SysRefDataSvr::GetMaxProcCnt() { return m_pSysRefData ? m_pSysRefData->m_nMaxProcessCount : -1; }
int SysRefDataSvr::GetMaxBatProcCnt()
{
    return m_pSysRefData ? m_pSysRefData->m_nMaxBatProcessCount : -1;
}

int SysRefDataSvr::TextField(const char* pField, int nWidth, CString& str)
{
    if (m_pSysRefData == nullptr)
        return -1;
    str = SrdTextField(pField, nWidth);
    return 0;
}

#define SRD2_TEXT_GETTER(name, field)                                                              \
    int SysRefDataSvr::name(CString& str)                                                          \
    {                                                                                              \
        return m_pSysRefData ? TextField(m_pSysRefData->field, sizeof m_pSysRefData->field, str) \
                             : -1;                                                                 \
    }

SRD2_TEXT_GETTER(GetMQManager, m_szMQMgrName)
SRD2_TEXT_GETTER(GetDBname, m_szDBname)
SRD2_TEXT_GETTER(GetUserId, m_szUserId)
SRD2_TEXT_GETTER(GetPassWD, m_szPassWD)
SRD2_TEXT_GETTER(GetDBUrl, m_szDBUrl)
SRD2_TEXT_GETTER(GetLocalIP, m_szLocalIP)
SRD2_TEXT_GETTER(GetCtlLogPath, m_szCtlLogPath)
SRD2_TEXT_GETTER(GetMQLogPath, m_szMQLogPath)
SRD2_TEXT_GETTER(GetSysLogPath, m_szSysLogPath)
SRD2_TEXT_GETTER(GetBigMsgPath, m_szBigMsgPath)
SRD2_TEXT_GETTER(GetRealSndQueue, m_szRealSndQueue)
SRD2_TEXT_GETTER(GetRealRevQueue, m_szRealRevQueue)
SRD2_TEXT_GETTER(GetBatSndQueue, m_szBatSndQueue)
SRD2_TEXT_GETTER(GetBatRevQueue, m_szBatRevQueue)
SRD2_TEXT_GETTER(GetRealExptQueue, m_szRealExptQueue)
SRD2_TEXT_GETTER(GetBatExptQueue, m_szBatExptQueue)

#undef SRD2_TEXT_GETTER

int SysRefDataSvr::ProgEntryCount()
{
    return SrdProgEntryCount(m_pSysRefData->m_nMsgProcCount, m_pSysRefData->m_nMsgProcOffset,
                             SRD_SHM_SIZE, SRD_PROG_ENTRY_SIZE);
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

int SysRefDataSvr::GetQORProgName(const char* szQORCode, CString& strProgName)
{
    if (m_pSysRefData == nullptr || szQORCode == nullptr)
        return -1;
    int nCount = ProgEntryCount();
    const char* pTable =
        reinterpret_cast<const char*>(m_pSysRefData) + m_pSysRefData->m_nMsgProcOffset;
    for (int i = 0; i < nCount; ++i) {
        const char* pEntry = pTable + i * SRD_PROG_ENTRY_SIZE;
        if (strncmp(pEntry, szQORCode, SRD_PROG_TYPE_LEN) == 0) {
            strProgName = SrdTextField(pEntry + SRD_PROG_TYPE_LEN, SRD_PROG_NAME_LEN);
            return 0;
        }
    }
    return -1;
}

SysRefData* SysRefDataSvr::LockSysRefData()
{
    return static_cast<SysRefData*>(m_seg.Lock());
}

int SysRefDataSvr::UnlockSysRefData()
{
    return m_seg.Unlock();
}

int SysRefDataSvr::IncOnlyIndexAt(struct timeval& tvNow)
{
    if (m_pSysRefData == nullptr)
        return -1;
    return m_seg.NextIndex(m_pSysRefData->m_nMaxTranCount, m_pSysRefData->m_byIndexRoundSecond,
                           tvNow);
}

int SysRefDataSvr::IncOnlyIndex()
{
    struct timeval tvNow;
    return IncOnlyIndexAt(tvNow);
}

CString GetQMGRName()
{
    SysRefDataSvr srd(false, 0);
    CString strName;
    srd.GetMQManager(strName);
    return strName;
}

} // namespace vorn2
