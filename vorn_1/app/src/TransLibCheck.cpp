// CTransLibPlus: the checks of the initiating and accepting bank or special
// participant, of header against body, of privileges, of the message type
// and of an account inquiry. Each check returns or raises; none writes to
// the database.
#include "TransLibPlus.h"

#include <cstdlib>
#include <cstring>

#include "ACTINQINFO.h"
#include "BNKINFO.h"
#include "BNKTRANS.h"
#include "DSF_PARTINFO.h"
#include "FTBNKMQINFO.h"
#include "TRANSTYPE.h"

namespace {

// What differs between the four bank checks.
struct BankCheckRule {
    // Differs by side, -13 for initiating and -12 for accepting, whereas a missing row (-10) and a
    // failed lookup (-11) give the same value on both sides.
    int nRefusedValue = 0;                // member value after a status or login refusal
    const char* const* refused = nullptr; // types refused for an indirect bank (null-ended)
    QORSMSGIDX idxNoRow = ERR_NO_ERR;
    QORSMSGIDX idxLookup = ERR_NO_ERR;
    QORSMSGIDX idxNotInEffect = ERR_NO_ERR;
    QORSMSGIDX idxNotLoggedIn = ERR_NO_ERR;
    const char* szFtNoRow = "";           // free-trade queue row missing
    const char* szFtLookup = "";          // free-trade queue row lookup failed
};

// Even an empty list needs its null end, since IsRefusedType reads the first entry before anything
// else.
const char* const kNoneRefused[] = {nullptr};
const char* const kAccptRefused[] = {"002", nullptr};
const char* const kFtAccptRefused[] = {"012", "022", nullptr};

// Designated initializers must follow the order in which BankCheckRule declares its members; a
// member left out keeps its default.
const BankCheckRule kInitRule{
    .nRefusedValue = -13,
    .refused = kNoneRefused,
    .idxNoRow = ERR_INIT_BNK_NOT_EXIST,
    .idxLookup = ERR_DB_BNKINFO_INIT,
    .idxNotInEffect = ERR_INIT_BNK_INVL,
    .idxNotLoggedIn = ERR_UNLOGIN_INIT,
    .szFtNoRow = "找不到发起行的信息",
    .szFtLookup = "查找发起行信息失败",
};
const BankCheckRule kAccptRule{
    .nRefusedValue = -12,
    .refused = kAccptRefused,
    .idxNoRow = ERR_ACCPT_BNK_NOT_EXIST,
    .idxLookup = ERR_DB_BNKINFO_RECV,
    .idxNotInEffect = ERR_ACCPT_BNK_INVL,
    .idxNotLoggedIn = ERR_UNLOGIN_ACCPT,
    .szFtNoRow = "找不到接收行的信息",
    .szFtLookup = "查找接收行信息失败",
};
// Differs from kAccptRule in the refused types alone, so a change to an error code or text usually
// belongs in both.
const BankCheckRule kFtAccptRule{
    .nRefusedValue = -12,
    .refused = kFtAccptRefused,
    .idxNoRow = ERR_ACCPT_BNK_NOT_EXIST,
    .idxLookup = ERR_DB_BNKINFO_RECV,
    .idxNotInEffect = ERR_ACCPT_BNK_INVL,
    .idxNotLoggedIn = ERR_UNLOGIN_ACCPT,
    .szFtNoRow = "找不到接收行的信息",
    .szFtLookup = "查找接收行信息失败",
};

bool IsRefusedType(const char* const* list, const CString& strType)
{
    for (; *list; ++list)
        if (strType == *list)
            return true;
    return false;
}

// The MAC data of a row: the key indexes for MAC type 1, else the
// certificate; a parameter not written keeps the caller's value.
template <class Row>
void FillMacData(const Row& row, int& nMacType, int& Mainindex, int& Backupindex, CString& strPubKey)
{
    // Empty or non-numeric text converts to 0 and so takes the certificate branch, while "1" and
    // "01" both select the key indexes.
    nMacType = static_cast<int>(std::strtol(row.m_MACTYPE.asString().c_str(), nullptr, 10));
    if (nMacType == 1) {
        Mainindex = row.m_MAININDEX.val();
        Backupindex = row.m_BACKUPINDEX.val();
    } else {
        strPubKey = row.m_PUBKEYCERT.asString().c_str();
    }
}

} // namespace

// The body behind all four bank checks. The order decides which error a caller sees when several
// apply: missing row, refused type, status, login, then the free-trade queue row. The MAC
// parameters are written last, so a refused bank leaves them as the caller passed them.
void CTransLibPlus::ChkBankReturnMacIdx(CheckSide side, bool bFreeTrade, CString& strBankCode,
                                        int& nMacType, int& Mainindex, int& Backupindex,
                                        CString& strPubKey, int CheckLoginState)
{
    const BankCheckRule& rule =
        side == SIDE_INIT ? kInitRule : (bFreeTrade ? kFtAccptRule : kAccptRule);
    // A reference to the object's own member, so the value set just before a throw is still there
    // for whoever catches the exception.
    int& member = side == SIDE_INIT ? InitBnkCommType : AccptBnkCommType;

    CBNKINFO bank;
    bank.m_BNKNO = static_cast<const char*>(strBankCode);
    // Asks for just the listed columns; a new test on another column of this row needs its name
    // added here.
    const int nResult =
        bank.findByPK({"BNKTYPE", "BNKSTATUS", "LOGINSTATUS", "MACTYPE", "MAININDEX", "BACKUPINDEX", "PUBKEYCERT"});
    if (nResult == entity::kRowNotFound) {
        member = -10;
        throw CTranExcpPlus(rule.idxNoRow, strBankCode, ERR_B_I__VFY);
    }
    if (nResult != zub::eSQLRtnOK) {
        member = -11;
        throw CDBExcpPlus(nResult, rule.idxLookup, ERR_B_I__DB);
    }
    // Anything but "0", an empty type included, counts as indirect. This value stays when the type
    // is refused below, and also when the free-trade lookup fails, so there 0 or 1 does not mean
    // that the check passed.
    member = bank.m_BNKTYPE.asString() == "0" ? 0 : 1;
    // With strSrcQORCode "002" an indirect bank is refused by the ordinary check but gets past
    // this test in the free-trade one; with "012" it is the other way round. A direct bank is
    // never refused here.
    if (side == SIDE_ACCPT && member == 1 && IsRefusedType(rule.refused, strSrcQORCode))
        throw CTranExcpPlus(ERR_INDIRECT_ACCPT, ERR_B_I__VFY);
    if (bank.m_BNKSTATUS.asString() != "00") {
        member = rule.nRefusedValue;
        throw CTranExcpPlus(rule.idxNotInEffect, ERR_B_I__VFY);
    }
    // CheckLoginState 0 leaves out the login test alone; the status test above applies regardless.
    if (CheckLoginState != 0 && bank.m_LOGINSTATUS.asString() != "00") {
        member = rule.nRefusedValue;
        throw CTranExcpPlus(rule.idxNotLoggedIn, ERR_B_I__VFY);
    }
    // The ordinary channel takes its MAC data from the bank row already read.
    if (!bFreeTrade) {
        FillMacData(bank, nMacType, Mainindex, Backupindex, strPubKey);
        return;
    }
    // A free-trade bank must have both rows: the bank row supplies type, status and login, and
    // this one supplies the MAC data.
    CFTBNKMQINFO ftBank;
    ftBank.m_BANKNO = static_cast<const char*>(strBankCode);
    const int nFtResult = ftBank.findByPK();
    if (nFtResult == entity::kRowNotFound)
        throw CTranExcpPlus("1099", rule.szFtNoRow, ERR_B_I__VFY);
    if (nFtResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nFtResult, rule.szFtLookup, ERR_B_I__DB);
    FillMacData(ftBank, nMacType, Mainindex, Backupindex, strPubKey);
}

void CTransLibPlus::ChkInitBnkNoReturnMacIdx(CString& strBankCode, int& nMacType, int& Mainindex,
                                             int& Backupindex, CString& strPubKey,
                                             int CheckLoginState)
{
    ChkBankReturnMacIdx(SIDE_INIT, false, strBankCode, nMacType, Mainindex, Backupindex, strPubKey,
                        CheckLoginState);
}

void CTransLibPlus::FTChkInitBnkNoReturnMacIdx(CString& strBankCode, int& nMacType, int& Mainindex,
                                               int& Backupindex, CString& strPubKey,
                                               int CheckLoginState)
{
    ChkBankReturnMacIdx(SIDE_INIT, true, strBankCode, nMacType, Mainindex, Backupindex, strPubKey,
                        CheckLoginState);
}

void CTransLibPlus::ChkAccptBnkNoReturnMacIdx(CString& strBankCode, int& nMacType, int& Mainindex,
                                              int& Backupindex, CString& strPubKey,
                                              int CheckLoginState)
{
    ChkBankReturnMacIdx(SIDE_ACCPT, false, strBankCode, nMacType, Mainindex, Backupindex, strPubKey,
                        CheckLoginState);
}

void CTransLibPlus::FTChkAccptBnkNoReturnMacIdx(CString& strBankCode, int& nMacType, int& Mainindex,
                                                int& Backupindex, CString& strPubKey,
                                                int CheckLoginState)
{
    ChkBankReturnMacIdx(SIDE_ACCPT, true, strBankCode, nMacType, Mainindex, Backupindex, strPubKey,
                        CheckLoginState);
}

// For callers that need the verdict but not the MAC data, which go into locals and are dropped.
// InitBnkCommType is still set as in the full check.
void CTransLibPlus::ChkInitBnkNo(CString& strBankCode, int CheckLoginState)
{
    int nMacType = 0, nMain = 0, nBackup = 0;
    CString strKey;
    ChkInitBnkNoReturnMacIdx(strBankCode, nMacType, nMain, nBackup, strKey, CheckLoginState);
}

// The free-trade queue row is still required, although nothing read from it reaches the caller.
void CTransLibPlus::FTChkInitBnkNo(CString& strBankCode, int CheckLoginState)
{
    int nMacType = 0, nMain = 0, nBackup = 0;
    CString strKey;
    FTChkInitBnkNoReturnMacIdx(strBankCode, nMacType, nMain, nBackup, strKey, CheckLoginState);
}

void CTransLibPlus::ChkAccptBnkNo(CString& strBankCode, int CheckLoginState)
{
    int nMacType = 0, nMain = 0, nBackup = 0;
    CString strKey;
    ChkAccptBnkNoReturnMacIdx(strBankCode, nMacType, nMain, nBackup, strKey, CheckLoginState);
}

void CTransLibPlus::FTChkAccptBnkNo(CString& strBankCode, int CheckLoginState)
{
    int nMacType = 0, nMain = 0, nBackup = 0;
    CString strKey;
    FTChkAccptBnkNoReturnMacIdx(strBankCode, nMacType, nMain, nBackup, strKey, CheckLoginState);
}

#ifndef QOR_SIMU
// Follows the order of the bank checks (row, status, login) but leaves InitBnkCommType and
// AccptBnkCommType alone, so after this call they may still describe an earlier bank. It raises
// code "1099" for each refusal, and the text tells them apart.
void CTransLibPlus::ChkPartInfo(const CString& strBankCode, int CheckLoginState)
{
    CDSF_PARTINFO part;
    part.m_PARTNO = static_cast<const char*>(strBankCode);
    const int nResult = part.findByPK();
    if (nResult == entity::kRowNotFound)
        throw CTranExcpPlus("1099", "找不到特参机构的信息", ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, "查找特参机构信息失败", ERR_B_I__DB);
    if (part.m_STATUS.asString() != "00")
        throw CTranExcpPlus("1099", "特参机构未生效", ERR_B_I__VFY);
    if (CheckLoginState != 0 && part.m_LOGINSTATUS.asString() != "00")
        throw CTranExcpPlus("1099", "特参机构未登录", ERR_B_I__VFY);
}

// Both sides share one check, so the error does not show whether the initiating or the accepting
// participant was refused.
void CTransLibPlus::TCChkInitBnkNo(const CString& strBankCode, int CheckLoginState)
{
    ChkPartInfo(strBankCode, CheckLoginState);
}

void CTransLibPlus::TCChkAccptBnkNo(const CString& strBankCode, int CheckLoginState)
{
    ChkPartInfo(strBankCode, CheckLoginState);
}
#endif

// Compares two values the caller already holds and reads no row, so it does not show that the bank
// exists; CServiceDeal::CheckRelayed runs CheckSender first for that.
void CTransLibPlus::ChkSrcBnkNo(const CString& strBankCode, const CString& strSrcBnkNo)
{
    if (strBankCode != strSrcBnkNo)
        throw CTranExcpPlus(ERR_INIT_BNK_INCONSISTENT, ERR_B_I__VFY);
}

void CTransLibPlus::ChkDstBnkNo(const CString& strBankCode, const CString& strDstBnkNo)
{
    if (strBankCode != strDstBnkNo)
        throw CTranExcpPlus(ERR_Dest_BNK_INCONSISTENT, ERR_B_I__VFY);
}

// A privilege is one row per bank and message type, the same table for both sides; the side
// changes just the error code of a refusal.
void CTransLibPlus::ChkPriv(CheckSide side, CString& strBnkCode, CString& strQORCode) const
{
    const QORSMSGIDX idxRefused = side == SIDE_INIT ? ERR_INIT_FORB : ERR_ACCPT_FORB;
    CBNKTRANS priv;
    priv.m_BNKNO = static_cast<const char*>(strBnkCode);
    priv.m_TRANSCODE = static_cast<const char*>(strQORCode);
    const int nResult = priv.findByPK();
    // A missing privilege row is a refusal, not a lookup failure.
    if (nResult == entity::kRowNotFound)
        throw CTranExcpPlus(idxRefused, ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, ERR_DB_BNKTRANS_QUE, ERR_B_I__DB);
    // "0" grants the privilege. Any other tag, an empty one included, refuses with the same code
    // as a missing row, so the error alone does not tell the two apart.
    if (priv.m_AVAILTAG.asString() != "0")
        throw CTranExcpPlus(idxRefused, ERR_B_I__VFY);
}

void CTransLibPlus::ChkInitPriv(CString& strBnkCode, CString& strQORCode) const
{
    ChkPriv(SIDE_INIT, strBnkCode, strQORCode);
}

void CTransLibPlus::ChkAccptPriv(CString& strBnkCode, CString& strQORCode) const
{
    ChkPriv(SIDE_ACCPT, strBnkCode, strQORCode);
}

// An unknown type and a known type whose status is not "0" raise the same error; a failed lookup
// raises CDBExcpPlus instead, so a database fault is not taken for a bad type.
void CTransLibPlus::ChkQORCode(CString& strQORCode) const
{
    CTRANSTYPE type;
    type.m_TRANSCODE = static_cast<const char*>(strQORCode);
    const int nResult = type.findByPK();
    if (nResult == entity::kRowNotFound)
        throw CTranExcpPlus(ERR_TRANS_TYPE, ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, ERR_DB_TRANSTYPE_QUE, ERR_B_I__DB);
    if (type.m_TSTATUS.asString() != "0")
        throw CTranExcpPlus(ERR_TRANS_TYPE, ERR_B_I__VFY);
}

// Passes when an inquiry with this date, bank and sequence number exists; its contents are not
// examined. The number is used as given, without the zero stripping that KeyCreditRow applies, so
// it must already have the stored form.
void CTransLibPlus::ChkMatchQueSeq(CString& strSeqNo, CString& strBnkNo, CString& strSubDate)
{
    CACTINQINFO inq;
    inq.m_WRKDATE = static_cast<const char*>(strSubDate);
    inq.m_SNODENO = static_cast<const char*>(strBnkNo);
    inq.m_SNDEQ = static_cast<const char*>(strSeqNo);
    const int nResult = inq.findByPK();
    if (nResult == entity::kRowNotFound) {
        CString strKey;
        // Puts the whole key into the error, since any of the three parts may be the one that did
        // not match: number 12 gives a text starting with [seq=12].
        strKey.Format("[seq=%s][bnk=%s][subdate=%s]", static_cast<const char*>(strSeqNo),
                      static_cast<const char*>(strBnkNo), static_cast<const char*>(strSubDate));
        throw CTranExcpPlus(ERR_ACTINQINFO_NOT_FOUND, strKey, ERR_B_I__VFY);
    }
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, ERR_DB_ACTINQINFO_QUE, ERR_B_I__DB);
}
