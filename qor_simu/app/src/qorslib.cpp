/*
 * Checks a work date, a bank and a bank's right to a transaction code, formats the local date and
 * time, pads strings and sends a 999 message. The check methods return normally when the test
 * passes and throw CTranException with a four-digit code and a filled-in text when it does not.
 * check_bank also leaves the bank's type and queue names in members, in one of two sets picked by
 * its flag. Send999 takes its values as arguments and does not read those members, so it needs no
 * check to have run first.
 */
#include "qorslib.h"

#include "BNKINFO.h"
#include "BNKTRANS.h"
#include "CommuNode.h"
#include "ExcpPlus.h"
#include "LocalTime.h"
#include "QOR999.h"
#include "SysRefDataSvr.h"
#include "Trace.h"
#include "TranException.h"

#include <cstring>
#include <ctime>
#include <memory>

namespace {

// localtime_r fills the local struct instead of the C library's shared one, so concurrent callers
// cannot overwrite each other's result.
struct tm LocalNow()
{
    time_t t = time(nullptr);
    struct tm tmNow;
    localtime_r(&t, &tmNow);
    return tmNow;
}

} // namespace

CQorsLib::CQorsLib() = default;

CQorsLib::~CQorsLib() = default;

// strWrkDateB is the date under test and strWrkDate the current one. Only the first eight
// characters count: "20240105" and "20240105093000" match.
void CQorsLib::check_wrkdate(CString& strWrkDate, CString& strWrkDateB)
{
    if (strncmp(strWrkDateB, strWrkDate, 8) == 0)
        return;
    CString strErr;
    strErr.Format("工作日期[%s]非当前工作日[%s]", static_cast<const char*>(strWrkDateB),
                  static_cast<const char*>(strWrkDate));
    ReTrace(9, __FILE__, __LINE__, "%s", static_cast<const char*>(strErr));
    throw CTranException("1002", strErr);
}

void CQorsLib::check_bank(CString& strBankno, char cFlag)
{
    CBNKINFO bank;
    bank.setPrimaryKey(std::string(strBankno, strBankno.GetLength()));
    CString strErr;
    // Any non-zero result ends here as 1201, before the members are touched, so they keep what an
    // earlier call stored.
    if (bank.findByPK() != 0) {
        strErr.Format("行号[%s]不存在", static_cast<const char*>(strBankno));
        throw CTranException("1201", strErr);
    }
    // The side's fields are filled before the status tests, so a bank that
    // is refused below still leaves its type and queues.
    CString strType;
    strType.Format("%s", bank.m_BNKTYPE.asString().c_str());
    // References, so the assignments below write this object's members. '1' picks the send set,
    // and any other flag the receive set.
    CString& strBanktype = cFlag == '1' ? m_strSendBanktype : m_strRecvBanktype;
    CString& strQuename = cFlag == '1' ? m_strSendQuename : m_strRecvQuename;
    CString& strFQuename = cFlag == '1' ? m_strSendFQuename : m_strRecvFQuename;
    strBanktype = strType;
    strQuename = bank.m_QUENAME.asString().c_str();
    strFQuename = bank.m_FILEQUENQME.asString().c_str();

    // Tested before the login status: a bank that fails both is refused with 1202, not 1203.
    if (bank.m_BNKSTATUS.asString() != "00") {
        strErr.Format("行号[%s]未生效", static_cast<const char*>(strBankno));
        throw CTranException("1202", strErr);
    }
    if (bank.m_LOGINSTATUS.asString() == "00")
        return;
    strErr.Format("行号[%s]未登录", static_cast<const char*>(strBankno));
    throw CTranException("1203", strErr);
}

void CQorsLib::check_bprivilege(CString& strBankno, CString& strTranscode, char cFlag)
{
    CBNKTRANS priv;
    priv.setPrimaryKey(std::string(strBankno, strBankno.GetLength()),
                       std::string(strTranscode, strTranscode.GetLength()));
    // The tag is read only after a successful lookup. Both a found row and the tag "0" are needed
    // to pass.
    if (priv.findByPK() == 0 && priv.m_AVAILTAG.asString() == "0")
        return;
    // A failed lookup is not told apart from a missing row or a closed one.
    CString strErr;
    strErr.Format("行号[%s]不能进行[%s]业务", static_cast<const char*>(strBankno),
                  static_cast<const char*>(strTranscode));
    throw CTranException(cFlag == '1' ? "1217" : "1218", strErr);
}

void CQorsLib::GetCurrentDate(CString& strDate)
{
    struct tm tmNow = LocalNow();
    // tm_year counts from 1900 and tm_mon from 0: 124, 2 and 5 give "20240305".
    strDate.Format("%04d%02d%02d", tmNow.tm_year + 1900, tmNow.tm_mon + 1, tmNow.tm_mday);
}

void CQorsLib::GetCurrentTime(CString& strTime)
{
    struct tm tmNow = LocalNow();
    strTime.Format("%02d%02d%02d", tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec);
}

// "42" with a total of 6 gets four zeros and becomes "000042". A string already that long or
// longer is left uncut.
void CQorsLib::leftZero(CString& strSeqNo, int nTotalLength)
{
    int nPad = nTotalLength - strSeqNo.GetLength();
    if (nPad > 0)
        strSeqNo = CString('0', nPad) + strSeqNo;
}

void CQorsLib::rightSpace(CString& strSeqNo, int nTotalLength)
{
    int nPad = nTotalLength - strSeqNo.GetLength();
    if (nPad > 0)
        strSeqNo += CString(' ', nPad);
}

void CQorsLib::Send999(const CString& strWorkDate, const CString& strOldSeqNO, const CString& strOldTranQORCode,
                       const CString& strSrcSubDate, const CString& strOldMsgId, const CString& strSendBankCode,
                       const CString& strRecvBankCode, const CString& strQueName, const CString& strRetCode,
                       const CString& strRetMsg)
{
    CString strDate, strTime;
    GetCurrentDate(strDate);
    GetCurrentTime(strTime);

    // The message is freed when the function ends, also when something below throws.
    auto pMsg = std::make_unique<CQOR999>();
    pMsg->m_strQORCode = "999";
    pMsg->m_cSubSysID = 'S';
    pMsg->m_strScrAddr = strSendBankCode;
    pMsg->m_strDstAddr = strRecvBankCode;
    // The index is drawn before the time is read.
    int nIndex = GetOnlyIndex();
    // Five digits is a minimum: 42 becomes "00042", while 100000 keeps all six.
    pMsg->m_strMsgID.Format("Msg%s%05d", static_cast<const char*>(GetTime("YYMMDDHHMMSS")), nIndex);
    pMsg->m_strMsgRefID = strOldMsgId;
    pMsg->m_strWorkDateH = strWorkDate;
    pMsg->m_cPriLevel = '5';
    pMsg->m_strSendTime.Format("%s%s", static_cast<const char*>(strDate), static_cast<const char*>(strTime));

    pMsg->m_strWorkDate = strWorkDate;
    pMsg->m_strOldSeqNO = strOldSeqNO;
    pMsg->m_strSrcQORCode = strOldTranQORCode;
    pMsg->m_strSrcSubDate = strSrcSubDate;
    pMsg->m_strRecvBankCode = strRecvBankCode;
    pMsg->m_strRstCode = strRetCode;
    pMsg->m_strMsg = strRetMsg;

    CCommuNode node;
    // Outside the try block, so an exception from Init would reach the caller.
    node.Init(strRecvBankCode, strQueName);
    try {
        node.SendMsg(pMsg.get());
    } catch (CCommuException& e) {
        // A CCommuException is traced and goes no further: the caller gets no sign that the
        // message was not sent.
        ReTrace(5, __FILE__, __LINE__, "catch Exception e.code =[%s] e.errInof=[%s]\n",
                static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
    }
}
