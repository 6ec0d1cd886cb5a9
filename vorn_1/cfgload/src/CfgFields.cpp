#include "CfgFields.h"

#include "SysRefData.h"

#include <cstring>

#define TEXT(f, n) {n, offsetof(SysRefData, f), sizeof(SysRefData::f), CfgKind::Text, false}
#define INT(f, n) {n, offsetof(SysRefData, f), sizeof(int), CfgKind::Int, false}

const CfgField kCfgFields[] = {
    TEXT(m_szSysName, "SysName"),
    TEXT(m_szMQMgrName, "MQMgrName"),
    TEXT(m_szDBname, "DBname"),
    TEXT(m_szUserId, "UserId"),
    {"PassWD", offsetof(SysRefData, m_szPassWD), sizeof(SysRefData::m_szPassWD), CfgKind::Text, true},
    INT(m_nMaxBackoutCount, "MaxBackoutCount"),
    INT(m_nMaxProcessCount, "MaxProcessCount"),
    INT(m_nMaxTranCount, "MaxTranCount"),
    INT(m_nLogLevel, "LogLevel"),
    INT(m_nTraceLevel, "TraceLevel"),
    TEXT(m_szCtlLogPath, "CtlLogPath"),
    TEXT(m_szMQLogPath, "MQLogPath"),
    TEXT(m_szSysLogPath, "SysLogPath"),
    TEXT(m_szBigMsgPath, "BigMsgPath"),
    TEXT(m_szLocalIP, "LocalIP"),
    {"SjlEnable", offsetof(SysRefData, m_szSjlEnable), 1, CfgKind::Char, false},
    TEXT(m_szSjlOldIndex, "SjlOldIndex"),
    TEXT(m_szSjlNewIndex, "SjlNewIndex"),
    INT(m_nCurProcessCount, "CurProcessCount"),
};

#undef TEXT
#undef INT

const size_t kCfgFieldCount = sizeof kCfgFields / sizeof kCfgFields[0];

const CfgField* FindCfgField(const char* name)
{
    for (size_t i = 0; i < kCfgFieldCount; ++i)
        if (strcmp(kCfgFields[i].name, name) == 0)
            return &kCfgFields[i];
    return nullptr;
}
