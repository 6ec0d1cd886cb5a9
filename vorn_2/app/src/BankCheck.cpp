// Bank and special-participant checks: kind of institution, flow, bank
// properties, sender and receiver states, privileges, the batch netting
// state of a work date and a participant's custodian bank.
#include <cstdlib>
#include <cstring>
#include <string>

#include "BNKINFO.h"
#include "BNKTRANS.h"
#include "DSF_BATNETSTATUS.h"
#include "DSF_PARTINFO.h"
#include "DSF_PARTSETTACCT.h"
#include "FTBNKMQINFO.h"
#include "AppText.h"
#include "SqlQuote.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"

namespace vorn2 {

namespace {

// The emptiness test lets an empty column count as "does not start with c" instead of reading a
// character that is not there.
bool StartsWith(const zub::db::DString& v, char c)
{
    return !v.val().empty() && v.val()[0] == c;
}

// The number converted like strtol base 10 (0 without leading digits).
int AsNumber(const zub::db::DString& v)
{
    return static_cast<int>(strtol(v.val().c_str(), nullptr, 10));
}

// A refusal text cut to `nMax` bytes (the library's fixed buffers).
[[noreturn]] void ThrowCut(const char* code, int nMax, const CString& strText)
{
    // The text goes through "%s", so a percent sign inside it is not taken for a format. The cut
    // may fall a byte short of nMax to keep a double-byte character whole.
    ThrowQORSException(code, "%s", (const char*)GbkLeft(strText, nMax));
}

} // namespace

// Returns true for a bank and false for a special participant. The bank table is asked first, so a
// number present in both tables counts as a bank. The number is used untrimmed; IsBank trims it
// beforehand.
bool GetAgencyType(CString strBankNo)
{
    CBNKINFO bank;
    bank.setPrimaryKey(static_cast<const char*>(strBankNo));
    const int nBank = bank.findByPK({"BNKNO"});
    if (nBank == 0)
        return true;
    // A failed read of the bank is no answer: taken for "not a bank", it
    // would make a bank that is also a participant one.
    if (nBank != 1)
        ThrowQORSException("1601", "查询行名行号信息表失败,错误码[%d]", nBank);
    CDSF_PARTINFO part;
    part.setPrimaryKey(static_cast<const char*>(strBankNo));
    if (part.findByPK() == 0)
        return false;
    ThrowQORSException("1099", "不存在此[%s]机构或银行", (const char*)strBankNo);
}

// Wraps GetAgencyType and turns its "1099" for an unknown number into "1071".
bool IsBank(CString strBankNo)
{
    strBankNo.Trim();
    try {
        return GetAgencyType(strBankNo);
    } catch (const CQORSException& e) {
        // Other codes, such as "1601" for a failed read, are passed on unchanged, so a database
        // error is not reported as an unregistered institution.
        if (e.GetErrCode() != "1099")
            throw;
        ThrowQORSException("1071", "机构[%s]未登记", (const char*)strBankNo);
    }
}

// Builds two characters, sender first, with '1' for a bank and '0' for a special participant: a
// bank sending to a participant gives "10". An unknown number on either side throws from
// GetAgencyType.
CString GetBankFlow(CString SendBankNo, CString RecvBankNo)
{
    if (SendBankNo.IsEmpty() || RecvBankNo.IsEmpty())
        ThrowQORSException("1099", "SendBankNo或RecvBankNo为空");
    const bool bSend = GetAgencyType(SendBankNo);
    const bool bRecv = GetAgencyType(RecvBankNo);
    CString strFlow;
    strFlow.Format("%c%c", bSend ? '1' : '0', bRecv ? '1' : '0');
    return strFlow;
}

// The type is the bank's ZIPCODE column read as a number, so "03" gives 3, and an empty or
// non-numeric value gives 0.
void GetBankType(CString strBankNo, int& nBankType)
{
    CBNKINFO bank;
    bank.setPrimaryKey(static_cast<const char*>(strBankNo));
    const int nRet = bank.findByPK({"ZIPCODE"});
    if (nRet == 1)
        ThrowQORSException("1201", "清算行[%s]不存在", (const char*)strBankNo);
    if (nRet != 0)
        ThrowQORSException("1601", "myBnkInfo.findByPK()失败，bankno=[%s], 返回码[%d]", (const char*)strBankNo, nRet);
    nBankType = AsNumber(bank.m_ZIPCODE);
}

// Unlike GetBankType, a missing row is a normal answer here: the type becomes 9 and nothing is
// thrown. Callers must be ready for that value.
void GetFTBankType(CString strBankNo, int& nBankType)
{
    CFTBNKMQINFO ft;
    ft.setPrimaryKey(static_cast<const char*>(strBankNo));
    const int nRet = ft.findByPK();
    if (nRet == 1) {
        nBankType = 9;
        Trace(9, "自贸区表没找到相应数据");
        return;
    }
    if (nRet != 0)
        ThrowQORSException("1601", "myBnkInfo.findByPK()失败，bankno=[%s], 返回码[%d]", (const char*)strBankNo, nRet);
    nBankType = AsNumber(ft.m_ZIPCODE);
}

void GetBankDN(CString strBankNo, CString& strBankDN)
{
    CBNKINFO bank;
    bank.setPrimaryKey(static_cast<const char*>(strBankNo));
    const int nRet = bank.findByPK({"PUBKEYCERT"});
    if (nRet == 1)
        ThrowQORSException("1201", "清算行[%s]不存在", (const char*)strBankNo);
    if (nRet != 0)
        ThrowQORSException("1601", "myBnkInfo.findByPK()失败,bankno=[%s],返回码[%d]", (const char*)strBankNo, nRet);
    // A certificate name made of blanks is empty after the trim and is refused like a missing one.
    // The caller's strBankDN has been overwritten by then.
    strBankDN = bank.m_PUBKEYCERT.val().c_str();
    strBankDN.Trim();
    if (strBankDN.IsEmpty())
        ThrowQORSException("1099", "银行[%s]数字证书DN不存在", (const char*)strBankNo);
}

namespace {

// The BNKINFO row of a trimmed, non-empty number for the two numeric checks:
// 0 found, 1 not found.
int ReadBankForState(CString& strBankNo, CBNKINFO& bank)
{
    // strBankNo is a reference, so the trim also changes the copy held by CheckBankIsvalid or
    // CheckBankIsLogin.
    strBankNo.Trim();
    if (strBankNo.IsEmpty())
        ThrowQORSException("1512", "清算行号为空");
    bank.setPrimaryKey(static_cast<const char*>(strBankNo));
    const int nRet = bank.findByPK({"BNKSTATUS", "LOGINSTATUS"});
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "查询行名行号信息表失败,错误码[%d]", nRet);
    return nRet;
}

} // namespace

// Reports the state as a number rather than an exception: 0 for status "00", 10 for an unknown
// bank, 20 for any other status. An empty number and a failed read still throw.
int CheckBankIsvalid(CString strBankNo)
{
    CBNKINFO bank;
    if (ReadBankForState(strBankNo, bank) == 1)
        return 10;
    return bank.m_BNKSTATUS.val() == "00" ? 0 : 20;
}

// Gives 0 for logged in, 1 for not logged in and -1 for an unknown bank. Zero is the good answer,
// so the result must not be used as a truth value.
int CheckBankIsLogin(CString strBankNo)
{
    CBNKINFO bank;
    if (ReadBankForState(strBankNo, bank) == 1)
        return -1;
    return bank.m_LOGINSTATUS.val() == "00" ? 0 : 1;
}

namespace {

// The texts and codes of one state check of a sending or receiving side; a
// null text means the check has no such step.
struct StateCheck {
    // This text and isCentre are printed as they stand; the others are used as formats, where the
    // bank number fills the "%s". addrDiffers needs two of them, for the number and the header
    // address.
    const char* empty;          // "1512"
    const char* addrCode;       // "1515" or "1516"
    const char* addrDiffers;
    const char* isCentre;       // "1008"
    // Must be set whenever partNotFound is null, because RunStateCheck then uses it for a missing
    // bank.
    const char* notFound;       // "1201" (bank-only checks)
    // May be null only where the login test is switched off, as CheckGainBankStat does.
    const char* notLogged;      // "1203"
    const char* cancelled;      // "1202"
    // One code serves both the direct-connection and the JOINDSFSYS refusal; the text tells them
    // apart.
    const char* sideCode;       // "1217" or "1218": direct and JOINDSFSYS
    const char* notDirect;
    const char* notJoined;
    // the participant steps of the OrPart checks
    const char* partNotFound;
};

// What CheckBankRow reads of a bank's row: its states, its kind, its zone
// and whether it takes part in collection and payment.
const entity::Columns kStateColumns = {"LOGINSTATUS", "BNKSTATUS", "BNKTYPE", "ZIPCODE", "JOINDSFSYS"};

// The bank steps shared by every state check (login tested when bChkLgn).
void CheckBankRow(const StateCheck& c, const CString& strBankNo, CBNKINFO& bank, bool bChkLgn, bool bNeedD)
{
    // The order of the tests decides which refusal is seen: a bank both logged out and cancelled
    // gets "1203" when the login is checked, and "1202" when it is not.
    if (bChkLgn && bank.m_LOGINSTATUS.val() != "00")
        ThrowQORSException("1203", c.notLogged, (const char*)strBankNo);
    if (bank.m_BNKSTATUS.val() != "00")
        ThrowQORSException("1202", c.cancelled, (const char*)strBankNo);
    // A direct bank needs a leading '0' in both BNKTYPE and ZIPCODE; one of them alone is not
    // enough, and an empty column fails.
    if (bNeedD && (!StartsWith(bank.m_BNKTYPE, '0') || !StartsWith(bank.m_ZIPCODE, '0')))
        ThrowQORSException(c.sideCode, c.notDirect, (const char*)strBankNo);
    if (!StartsWith(bank.m_JOINDSFSYS, '1'))
        ThrowQORSException(c.sideCode, c.notJoined, (const char*)strBankNo);
}

// The frame of the five state checks. Returns true for a bank, false for a
// special participant (OrPart checks only).
bool RunStateCheck(const StateCheck& c, CString strBankNo, const CString* pAddr, bool bNeedD, bool bChkLgn)
{
    // Both the number and the address are trimmed before they are compared, so padding does not
    // count as a difference.
    strBankNo.Trim();
    if (strBankNo.IsEmpty())
        ThrowQORSException("1512", "%s", c.empty);
    // The steps up to here and the centre test need no row of the bank, so a mismatched address is
    // reported even for a number that does not exist.
    if (pAddr != nullptr) {
        CString strAddr = *pAddr;
        strAddr.Trim();
        if (strcmp(strBankNo, strAddr) != 0)
            ThrowQORSException(c.addrCode, c.addrDiffers, (const char*)strBankNo, (const char*)strAddr);
    }
    if (c.isCentre != nullptr) {
        CString strCentre;
        GetDSFCenterNo(strCentre);
        if (strcmp(strBankNo, strCentre) == 0)
            ThrowQORSException("1008", "%s", c.isCentre);
    }
    CBNKINFO bank;
    bank.setPrimaryKey(static_cast<const char*>(strBankNo));
    const int nRet = bank.findByPK(kStateColumns);
    // Bank-only checks end in this block, so the participant table is never read for them.
    if (c.partNotFound == nullptr) {
        if (nRet == 1)
            ThrowQORSException("1201", c.notFound, (const char*)strBankNo);
        if (nRet != 0)
            ThrowQORSException("1601", "bankinfo.findByPK--error[%d]", nRet);
        CheckBankRow(c, strBankNo, bank, bChkLgn, bNeedD);
        return true;
    }
    if (nRet == 0) {
        // Passes true instead of bChkLgn: in the checks that accept participants a bank must
        // always be logged in.
        CheckBankRow(c, strBankNo, bank, true, bNeedD);
        return true;
    }
    CDSF_PARTINFO part;
    part.setPrimaryKey(static_cast<const char*>(strBankNo));
    if (part.findByPK() != 0)
        ThrowQORSException("1201", c.partNotFound, (const char*)strBankNo);
    // A participant is tested for login and status, in the same order as a bank. bNeedD and
    // JOINDSFSYS concern columns of the bank table and play no part here.
    if (part.m_LOGINSTATUS.val() != "00")
        ThrowQORSException("1203", c.notLogged, (const char*)strBankNo);
    if (part.m_STATUS.val() != "00")
        ThrowQORSException("1202", c.cancelled, (const char*)strBankNo);
    return false;
}

// For the sender, the number must equal the header's source address and must not be the centre's
// own.
const StateCheck kSrcBank = {
    .empty = "发起清算行号为空",
    .addrCode = "1515",
    .addrDiffers = "发起行[%s]与报文头源地址[%s]不一致",
    .isCentre = "发起清算行为中心行号",
    .notFound = "发起清算行[%s]不存在",
    .notLogged = "发起清算行[%s]未登录",
    .cancelled = "发起清算行[%s]已注销",
    .sideCode = "1217",
    .notDirect = "发起清算行[%s]非直连行",
    .notJoined = "发起清算行[%s]未加入代收付系统",
    .partNotFound = nullptr,
};
// isCentre is null, so the centre's number is not refused by that step; it still has to pass the
// bank lookup like any other.
const StateCheck kDstBank = {
    .empty = "接收清算行号为空",
    .addrCode = "1516",
    .addrDiffers = "接收行[%s]与报文头目的地址[%s]不一致",
    .isCentre = nullptr,
    .notFound = "接收清算行[%s]不存在",
    .notLogged = "接收清算行[%s]未登录",
    .cancelled = "接收清算行[%s]已注销",
    .sideCode = "1218",
    .notDirect = "接收清算行[%s]非直连行",
    .notJoined = "接收清算行[%s]未加入代收付系统",
    .partNotFound = nullptr,
};
// A payee's bank is not compared with the message header, so the address entries are null and the
// caller passes no address. The null notLogged likewise relies on bChkLgn being false.
const StateCheck kGainBank = {
    .empty = "收款清算行号为空",
    .addrCode = nullptr,
    .addrDiffers = nullptr,
    .isCentre = nullptr,
    .notFound = "收款清算行[%s]不存在",
    .notLogged = nullptr,
    .cancelled = "收款清算行[%s]已注销",
    .sideCode = "1218",
    .notDirect = "收款清算行[%s]非直连行",
    .notJoined = "收款清算行[%s]未加入代收付系统",
    .partNotFound = nullptr,
};
// notFound stays null because, with partNotFound set, a missing number is reported through that
// text instead.
const StateCheck kSrcOrPart = {
    .empty = "发起机构号为空",
    .addrCode = "1515",
    .addrDiffers = "发起机构号[%s]与报文头源地址[%s]不一致",
    .isCentre = "发起机构号为中心行号",
    .notFound = nullptr,
    .notLogged = "发起机构[%s]未登录",
    .cancelled = "发起机构[%s]已注销",
    .sideCode = "1217",
    .notDirect = "发起机构[%s]非直连行",
    .notJoined = "发起机构[%s]未加入代收付系统",
    .partNotFound = "发起机构[%s]不存在",
};
const StateCheck kDstOrPart = {
    .empty = "接受机构号为空",
    .addrCode = "1515",
    .addrDiffers = "接受机构号[%s]与报文头目标地址[%s]不一致",
    .isCentre = nullptr,
    .notFound = nullptr,
    .notLogged = "接受机构[%s]未登录",
    .cancelled = "接受机构[%s]已注销",
    .sideCode = "1217",
    .notDirect = "接受机构[%s]非直连行",
    .notJoined = "接受机构[%s]未加入代收付系统",
    .partNotFound = "接受机构[%s]不存在",
};

} // namespace

void CheckSrcBankStat(CString strBankNo, CString strSrcAddr, bool bNeedD)
{
    RunStateCheck(kSrcBank, strBankNo, &strSrcAddr, bNeedD, true);
}

// bChkLgn lets the caller accept a receiving bank that is not logged in; its status and its
// JOINDSFSYS mark are tested in either case.
void CheckDstBankStat(CString strBankNo, CString strDstAddr, bool bNeedD, bool bChkLgn)
{
    RunStateCheck(kDstBank, strBankNo, &strDstAddr, bNeedD, bChkLgn);
}

// Checks existence, status and JOINDSFSYS, plus the direct connection when bNeedD is set.
void CheckGainBankStat(CString strBankNo, bool bNeedD)
{
    RunStateCheck(kGainBank, strBankNo, nullptr, bNeedD, false);
}

// The result tells the kind of institution, not success: true is a bank, false a special
// participant, and every refusal is thrown. flag asks for a direct connection and matters for
// banks alone.
bool CheckSrcBankOrPartStat(CString strBankNo, CString strSrcAddr, bool flag)
{
    return RunStateCheck(kSrcOrPart, strBankNo, &strSrcAddr, flag, true);
}

bool CheckDstBankOrPartStat(CString strBankNo, CString strDstAddr, bool flag)
{
    return RunStateCheck(kDstOrPart, strBankNo, &strDstAddr, flag, true);
}

namespace {

// 0 the bank under test holds the privilege (or another bank), 1 it does
// not, else the failed lookup's result.
int PrivilegeOf(const CString& strBnkCode, const CString& strQORCode)
{
    // Parameter "903" names the one bank whose privileges are looked up. Any other bank gets 0
    // here without a read of the privilege table.
    const CString strUnderTest = GetSysParam("903");
    if (strcmp(strUnderTest, strBnkCode) != 0)
        return 0;
    CBNKTRANS trans;
    trans.setPrimaryKey(static_cast<const char*>(strBnkCode), static_cast<const char*>(strQORCode));
    const int nRet = trans.findByPK();
    // A missing row and a row whose AVAILTAG does not begin with '0' both mean no privilege; an
    // empty tag counts as none too.
    if (nRet == 1 || (nRet == 0 && !StartsWith(trans.m_AVAILTAG, '0')))
        return 1;
    return nRet;
}

} // namespace

// Refuses a missing sending privilege with "1061"; ChkAcptPriv does the same for receiving with
// "1218". Both read the same table through PrivilegeOf, so one row grants both directions for a
// message code.
void ChkInitPriv(CString strBnkCode, CString strQORCode)
{
    const int nRet = PrivilegeOf(strBnkCode, strQORCode);
    if (nRet == 1)
        ThrowCut("1061", 255, FormatStr("清算行[%s]业务码[%s]无发送权限", (const char*)strBnkCode, (const char*)strQORCode));
    if (nRet != 0)
        ThrowCut("1601", 255, FormatStr("获取清算行[%s]业务码[%s]发送权限失败,错误码[%d]", (const char*)strBnkCode,
                                        (const char*)strQORCode, nRet));
}

// The netting run calls this for message "863" while it prepares a settlement, so a refusal here
// also stops that batch.
void ChkAcptPriv(CString strBnkCode, CString strQORCode)
{
    const int nRet = PrivilegeOf(strBnkCode, strQORCode);
    if (nRet == 1)
        ThrowCut("1218", 255, FormatStr("清算行[%s]无该业务接收权限", (const char*)strBnkCode));
    if (nRet != 0)
        ThrowCut("1601", 255, FormatStr("获取清算行[%s]接收权限出错,业务码[%s],错误码[%d]", (const char*)strBnkCode,
                                        (const char*)strQORCode, nRet));
}

void GetBatNetStat(CString strDate, CString& strStat)
{
    CDSF_BATNETSTATUS stat;
    stat.setPrimaryKey(static_cast<const char*>(strDate));
    const int nRet = stat.findByPK();
    if (nRet == 1) {
        // A date without a row has not been touched by a netting run yet and is given state "00"
        // instead of an error.
        strStat = "00";
        return;
    }
    if (nRet != 0)
        ThrowQORSException("1601", "batnetstatus.findByPK--失败，返回码[%d]", nRet);
    strStat = stat.m_BATNETSTATUS.val().c_str();
}

void ChkDayBatNetStat(CString strDate)
{
    CString strStat;
    GetBatNetStat(strDate, strStat);
    // The netting run sets "30" when it starts and "10" when it ends well, so both close the date
    // to new batches. After a failed run the state is "20", which passes here, as does "00".
    if (strStat == "10" || strStat == "30")
        ThrowQORSException("1008", "批量业务已轧差，不接收新业务");
}

// strSettBankNo is both input and output. With a number in it, that custodian bank must be
// registered for the participant; left empty, it asks for the default bank and receives its
// number. A caller that reuses the variable must clear it to get the default again.
void GetOrganSettInfo(CString strOrganNo, CString& strSettBankNo, CString& strSettAcctNo, CString& strSettAcctName,
                      double* pLimitAmt)
{
    CDSF_PARTSETTACCT acct;
    if (!strSettBankNo.IsEmpty()) {
        acct.setPrimaryKey(static_cast<const char*>(strOrganNo), static_cast<const char*>(strSettBankNo));
        if (acct.findByPK() != 0)
            ThrowQORSException("1101", "该机构[%s]没有登记此资金托管行[%s]", (const char*)strOrganNo,
                               (const char*)strSettBankNo);
    } else {
        // Among several rows marked as default, the descending PDTIME order puts the latest first,
        // and that first row is the one used.
        const std::string strWhere = " TRUSTORGANNO=" + entity::sqlQuote(static_cast<const char*>(strOrganNo)) +
                                     " AND DEFAULTFLAG='0' ORDER BY PDTIME DESC";
        const int nRet = acct.startQuery(strWhere);
        // Closed before the result is tested, so the refusal below leaves no open query. The row
        // already loaded stays in acct and is read after the branch.
        acct.endQuery();
        if (nRet != 0)
            ThrowQORSException("1101", "该机构[%s]没有默认资金托管行", (const char*)strOrganNo);
    }
    strSettBankNo = acct.m_SETTSAPBANKNO.val().c_str();
    strSettAcctNo = acct.m_ACCTNO.val().c_str();
    strSettAcctName = acct.m_ACCTNAME.val().c_str();
    // A caller that does not need the limit passes a null pointer, as the netting run does for its
    // settlement.
    if (pLimitAmt != nullptr)
        *pLimitAmt = acct.m_LIMITAMT.val();
}

} // namespace vorn2
