// Application helpers: system-log rows, system parameters, automatic
// replies and the agency type.
#include "apppub.h"

#include <cstdio>
#include <string>

#include <unistd.h>

#include "AUTOREPLY_SET.h"
#include "BNKINFO.h"
#include "DSF_PARTINFO.h"
#include "DbConn.h"
#include "GbkText.h"
#ifndef QOR_SIMU
#include "Outbox.h"
#endif
#include "SYSLOG.h"
#include "SYSPARM.h"
#include "Trace.h"
#include "zub.h"

namespace {

// The pause between two attempts to reach a database that went away.
const unsigned kDatabaseRetrySeconds = 2;

// The note "[bank][serial]text", kept within the 1,024 bytes it was built
// in, never through a double-byte character.
std::string Note(const CString* pstrBnkNo, const CString* pstrSeqNo, const CString& strErrMsg)
{
    std::string s = "[";
    s += pstrBnkNo ? static_cast<const char*>(*pstrBnkNo) : "";
    s += "][";
    s += pstrSeqNo ? static_cast<const char*>(*pstrSeqNo) : "";
    s += "]";
    s += static_cast<const char*>(strErrMsg);
    s.resize(GbkCutLength(s.data(), static_cast<int>(s.size()), 1023));
    return s;
}

void WriteSyslogRow(const CString& strWrkDate, const CString& strCode, const CString& strErrMsg,
                    const CString& strQorCode, const CString* pstrBnkNo, const CString* pstrSeqNo,
                    LOGTYPE logtype)
{
    // Nothing may leave a log writer: the handler's reaction goes on.
    try {
#ifndef QOR_SIMU
        // A receiver's handling that a loss cut off logs no failure: the
        // loss is none of the business's, and what the handling committed
        // is finished by its resume.
        if (outbox::Cut()) {
            fprintf(stderr, "database connection lost in the handling: no syslog row [%s]\n",
                    static_cast<const char*>(strCode));
            return;
        }
#endif
        CSYSLOG row;
        row.m_WRKDATE = static_cast<const char*>(strWrkDate);
        row.m_PRONAME = static_cast<const char*>(strQorCode);
        row.m_LOGCODE = static_cast<const char*>(strCode);
        row.m_LOGTYPE = std::string(1, LogTypeChar(logtype));
        row.m_LOGNOTE = Note(pstrBnkNo, pstrSeqNo, strErrMsg);
        row.m_READFLAG = "0";
#ifndef QOR_SIMU
        // (The simulator tree's log rows carry no time.)
        row.m_RECDTIME = zub::Datetime::now();
#endif
        const int nResult = row.insert();
        if (nResult != zub::eSQLRtnOK)
            fprintf(stderr, "insert into syslog failed[%d]\n", nResult);
    } catch (...) {
        fprintf(stderr, "insert into syslog failed[%d]\n", -1);
    }
}

} // namespace

void InsertSyslog(const CString& strWrkDate, const CString& strErrCode, const CString& strErrMsg,
                  const CString& strQorCode, const CString* pstrBnkNo, const CString* pstrSeqNo,
                  LOGTYPE logtype)
{
    fprintf(stderr, "log:%s[%s]%s\n", static_cast<const char*>(strWrkDate),
            static_cast<const char*>(strErrCode), static_cast<const char*>(strErrMsg));
    WriteSyslogRow(strWrkDate, strErrCode, strErrMsg, strQorCode, pstrBnkNo, pstrSeqNo, logtype);
}

void InsertSyslogInt(const CString& strWrkDate, int errcode, const CString& strErrMsg,
                     const CString& strQorCode, const CString* pstrBnkNo, const CString* pstrSeqNo,
                     LOGTYPE logtype)
{
    fprintf(stderr, "log:%s[%d]%s\n", static_cast<const char*>(strWrkDate), errcode,
            static_cast<const char*>(strErrMsg));
    CString strCode;
    strCode.Format("%d", errcode);
    WriteSyslogRow(strWrkDate, strCode, strErrMsg, strQorCode, pstrBnkNo, pstrSeqNo, logtype);
}

CString GetSysParamValue(const char* szSysCode)
{
    CSYSPARM parm;
    parm.m_CODE = szSysCode ? szSysCode : "";
    const int nResult = parm.findByPK(CSYSPARM::kValue);
    if (nResult != zub::eSQLRtnOK) {
        throw CDBExcpPlus(nResult, "查找系统参数表项失败,无此记录", ERR_B_I__DB);
    }
    return parm.m_PARMVALUE.asString().c_str();
}

int getAutoReplyFlg(const char* szQorCode, CString& sAutoReplyFlg, CString& sAutoReplyCode,
                    CString& sAutoReplyDesc)
{
    const char* type = szQorCode ? szQorCode : "";
    Trace2(9, __FILE__, __LINE__, "into getAutoReplyFlg,QORCODE[%s]!\n", type);
    CAUTOREPLY_SET reply;
    reply.m_TRANSCODE = type;
    const int nResult = RideOutLoss([&]() -> int {
        try {
            return reply.findByPK();
        } catch (...) {
            return zub::eSQLRtnFail;
        }
    });
    if (nResult == zub::eSQLRtnOK) {
        sAutoReplyFlg = reply.m_REPLYFLAG.asString().c_str();
        sAutoReplyCode = reply.m_RETURNCODE.asString().c_str();
        sAutoReplyDesc = reply.m_RETURNINFO.asString().c_str();
        return 1;
    }
    sAutoReplyFlg = "N";
    if (nResult == entity::kRowNotFound) {
        Trace2(9, __FILE__, __LINE__, "DATA_NOT_FOUND!!\n");
        sAutoReplyCode.Empty();
        sAutoReplyDesc.Empty();
        return 0;
    }
    // A table that cannot be read says nothing about the reply: taking it as
    // "N" would leave a recorded business unanswered for good.
    CString strText;
    strText.Format("根据QORCODE有[%s]查询自动回执表失败,错误码[%d]", type, nResult);
    Trace2(9, __FILE__, __LINE__, "%s", static_cast<const char*>(strText));
    throw CDBExcpPlus(nResult, strText, ERR_B_U__DB);
}

LossMark MarkLosses()
{
    LossMark mark;
    try {
        if (entity::hasDbConn()) {
            zub::db::Connection& conn = entity::dbConn();
            mark.nLosses = conn.lossCount();
            mark.bUnitOpen = conn.inTransaction();
        }
    } catch (...) {
    }
    return mark;
}

bool AwaitDatabaseAfterLoss(const LossMark& mark)
{
    if (mark.bUnitOpen || !entity::hasDbConn())
        return false;
    zub::db::Connection& conn = entity::dbConn();
    if (conn.lossCount() == mark.nLosses)
        return false;
    Trace2(0, __FILE__, __LINE__, "数据库连接中断,等待数据库恢复\n");
    // No unit of work of the caller was open, so a rollback loses nothing;
    // it is the call that reconnects whatever state the loss left.
    for (;;) {
        try {
            conn.rollback();
            if (conn.isConnected())
                break;
        } catch (...) {
        }
        sleep(kDatabaseRetrySeconds);
    }
    Trace2(0, __FILE__, __LINE__, "数据库已恢复\n");
#ifndef QOR_SIMU
    // The losses cost the step alone, which is made again: the receiver's
    // handling goes on.
    outbox::LossRiddenOut(conn.lossCount() - mark.nLosses);
#endif
    return true;
}

bool GetAgencyType(CString strBankNo)
{
    // A code neither table holds is refused like any unknown bank; only a
    // read that failed is a database failure.
    auto failed = [](int nResult) {
        CString strText;
        strText.Format("查找行号失败[sqlcode = %d]", nResult);
        return CDBExcpPlus("1099", strText, ERR_B_I__DB);
    };
    CBNKINFO bank;
    bank.m_BNKNO = static_cast<const char*>(strBankNo);
    const int nBank = bank.findByPK({"BNKNO"});
    if (nBank == zub::eSQLRtnOK)
        return true;
    if (nBank != entity::kRowNotFound)
        throw failed(nBank);
    CDSF_PARTINFO part;
    part.m_PARTNO = static_cast<const char*>(strBankNo);
    const int nPart = part.findByPK();
    if (nPart == zub::eSQLRtnOK)
        return false;
    if (nPart != entity::kRowNotFound)
        throw failed(nPart);
    throw CTranExcpPlus("1099", "查找行号失败,无此记录", ERR_B_I__VFY);
}
