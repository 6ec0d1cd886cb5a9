// The account uploads: a bank adds, changes or deletes the rows of
// NEW_CORPACCT (account type "1") and NEW_PERSONACCT ("2") with 205
// (accounts without a kind, answered by 305) or 215 (with the account kind,
// answered by 315).
//
// CUploadDeal is the frame both handlers share (on the service frame,
// ServiceDeal.h). Each detail runs its type's list of checks
// (UploadKind::checks, a constant table); the first that fails decides the
// detail's reason, and a failed detail becomes a failure record of the
// reply while the others are applied. All rows of one upload are one unit of
// work: committed together before the reply is sent, rolled back by any
// exception -- of the family or not.
//
// Choices and mends:
// - the reply and the detail count are taken before the upload window is
//   checked, so a refused upload gets its all-failed reply; only an upload
//   whose details came in a body file waits for the window (system
//   parameter "022");
// - a change or delete that matches no row fails its detail with
//   "数据库中找不到相应账号记录";
// - the all-failed reply lists each detail once: the records of details
//   that failed before are dropped first.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "Database.h"
#include "DbConn.h"
#include "DealFrame.h"
#include "ServiceDeal.h"
#include "MsgIdent.h"
#include "QOR215.h"
#include "QORUploadReply.h"
#include "Trace.h"
#include "apppub.h"
#include "zub.h"
#include "ErrTbl.h"
#include "TransLibPlus.h"
#include "cstring.h"

class MQAgent;

namespace upload {

// The checks a detail may have to pass, in the order a type lists them.
enum UploadCheck {
    CHK_INDUSTRY,      // a corporate account's industry sort: two digits
    CHK_NO_FREE_TRADE, // no free-trade-zone or NRA account
    CHK_KIND_MATCH,    // the declared kind fits the account's prefix
    CHK_PERSONAL_FT,   // FTI, FTF: a personal account
    CHK_CORPORATE_FT,  // FTE, FTU, FTN: a corporate account
    CHK_CLS_DIGITS,    // clearing bank number all digits
    CHK_BANK_DIGITS,   // bank code all digits
    CHK_OWN_BANK,      // the clearing bank is the uploading bank
};

// The fields of a detail that the checks and the row use.
struct UploadDetail {
    CString strAccount, strClsBankNO, strClsBankName, strBankCode, strOpenBankName, strAccName;
    CString strAccType, strAccKind, strIndSort, strAccStatus, strChangeStyle;
};

struct UploadKind {
    const char* szType;         // "205"
    const char* szReplyType;    // "305"
    const char* szSource;       // "DealSS0205.cpp", in trace lines
    bool bDeclaredKind;         // 215: ACCTKIND from the detail, the kind trace
    const UploadCheck* checks;
    size_t nChecks;
};

// The reason the first failing check gives, or an empty text when every
// check passes. strDerived is the account's kind by its prefix.
CString CheckDetail(const UploadKind& kind, const UploadDetail& d, const CString& strDerived,
                    const CString& strSender);

// Applies a detail that passed its checks; an empty text when applied, else
// the detail's reason. A database failure raises ERR_DB_BANKACCT_UPD
// (ERR_B_I__DB).
CString ApplyDetail(const UploadKind& kind, const UploadDetail& d, CTransLibPlus& lib);

} // namespace upload

template <class Msg, class Rec, class Reply> class CUploadDeal : public CServiceDeal {
public:
    CUploadDeal(const upload::UploadKind& kind, const DealHandler& handler, const char* szMsg,
                MQAgent* pMQAgent)
        : CServiceDeal(handler, szMsg, pMQAgent, ServiceSteps{.bOutForm = true}), m_kind(kind)
    {
    }

protected:
    void Process() override
    {
        try {
            Upload();
        } catch (...) {
            // Whatever ends the upload, none of its rows stays.
            if (entity::hasDbConn())
                entity::dbConn().rollback();
            throw;
        }
    }

    // The all-failed reply: every detail once, with the failure's text.
    void Answer(const CCommonExcp& e) override
    {
        if (m_pUpload == nullptr || !m_bReplyFilled)
            return;
        Safely([&] { AnswerAllFailed(e); });
    }

private:
    void AnswerAllFailed(const CCommonExcp& e)
    {
        m_reply.m_lstDetail.cleanup();
        if (m_pUpload->DetailStart() == 0) {
            for (int i = 0; i < m_nCount; ++i) {
                Rec rec;
                if (m_pUpload->GetNextDetail(rec) != 0) {
                    m_lib.WriteLog(ERR_GET_NEXT_DETAIL, LOGTYP_ERR);
                    break;
                }
                AddFailure(rec, e.GetErrInfo());
            }
        }
        m_reply.m_strSuccesCount = "0000";
        Send();
    }

    void Upload()
    {
        m_pUpload = Parse<Msg>();
        Msg& up = *m_pUpload;
        m_lib.SetSrcSeqNo(up.m_strSeqNO);
        CString strCentre;
        m_lib.GetCentCode(strCentre, ERR_FATAL);
        int nSeq = 0;
        if (Database("").getNextSeqno(nSeq) != 0)
            throw CDBExcpPlus(ERR_GET_BACK_SEQNO, ERR_FATAL);
        CString strTime;
        if (CTransLibPlus::GetCurrentTime(strTime) != 0)
            throw CTranExcpPlus(ERR_GET_DATETIME, ERR_FATAL);
        CString strWorkDate;
        m_lib.GetWorkDate(strWorkDate);
        m_strWorkDate = strWorkDate;

        m_nCount = atoi(up.m_strDetailCount);
        m_reply.m_strSeqNO = SeqNo32(nSeq);
        m_reply.m_strWorkDate = strWorkDate;
        m_reply.m_strRecvBankCode = up.m_strSendBankCode;
        m_reply.m_strSrcSeqNO = up.m_strSeqNO;
        m_reply.m_strSrcSubDate = up.m_strWorkDate;
        // The header's work date is the upload's, the body's the centre's.
        FillReply(m_reply, m_kind.szReplyType, strCentre, up.m_strWorkDate, up.m_strWorkDate + strTime);
        m_bReplyFilled = true;

        if (up.IsBodyInFile() == -1 && !m_lib.GetBusiPrepare())
            throw CTranExcpPlus(ERR_UPD_ACCT_FORB, ERR_B_I__VFY);
        qor1_ChkSysStat();
        if (up.m_strWorkDate != strWorkDate) {
            CString strText;
            strText.Format("工作日期不一致-[msg=%s][sysparm=%s]", static_cast<const char*>(up.m_strWorkDate),
                           static_cast<const char*>(strWorkDate));
            throw CTranExcpPlus(1002, strText, ERR_B_I__VFY);
        }
        m_lib.ChkInitBnkNo(up.m_strSendBankCode, 1);
        m_lib.ChkSrcBnkNo(up.m_strSendBankCode, up.m_strScrAddr);
        CString strType = m_kind.szType;
        m_lib.ChkInitPriv(up.m_strSendBankCode, strType);

        int nApplied = 0;
        if (m_nCount > 0 && up.DetailStart() != 0)
            throw CTranExcpPlus(ERR_GET_NEXT_DETAIL, up.m_strErrMsg, ERR_FATAL);
        for (int i = 0; i < m_nCount; ++i) {
            Rec rec;
            if (up.GetNextDetail(rec) != 0)
                throw CTranExcpPlus(ERR_GET_NEXT_DETAIL, up.m_strErrMsg, ERR_FATAL);
            if (HandleDetail(rec))
                ++nApplied;
        }
        entity::dbConn().commit();
        m_reply.m_strSuccesCount.Format("%04d", nApplied);
        Send();
    }

    // true when the detail was applied; a failed one joins the reply.
    bool HandleDetail(Rec& rec)
    {
        upload::UploadDetail d = Detail(rec);
        printf("账号[%s]清算行[%s]开户行[%s]户名[%s]类型[%s]行业[%s]状态[%s]变更[%s]\n",
               static_cast<const char*>(d.strAccount), static_cast<const char*>(d.strClsBankNO),
               static_cast<const char*>(d.strBankCode), static_cast<const char*>(d.strAccName),
               static_cast<const char*>(d.strAccType), static_cast<const char*>(d.strIndSort),
               static_cast<const char*>(d.strAccStatus), static_cast<const char*>(d.strChangeStyle));
        d.strBankCode.Trim();
        d.strClsBankNO.Trim();
        d.strIndSort.Trim();
        const CString strDerived = CheckAcctKind(d.strAccount, "", 0);
        if (m_kind.bDeclaredKind)
            Trace2(0, m_kind.szSource, __LINE__, "AccountLeftThree-[%s]   acctkind -[%s]\n",
                   static_cast<const char*>(strDerived), static_cast<const char*>(d.strAccKind));
        CString strReason = upload::CheckDetail(m_kind, d, strDerived, m_pUpload->m_strSendBankCode);
        if (strReason.IsEmpty())
            strReason = upload::ApplyDetail(m_kind, d, m_lib);
        if (strReason.IsEmpty())
            return true;
        AddFailure(rec, strReason);
        Trace2(9, m_kind.szSource, __LINE__, "[%s]-[%c]", static_cast<const char*>(d.strAccount),
               d.strChangeStyle.IsEmpty() ? ' ' : d.strChangeStyle[0]);
        Trace2(9, m_kind.szSource, __LINE__, "-[%s]\n", static_cast<const char*>(strReason));
        return false;
    }

    upload::UploadDetail Detail(const Rec& r) const
    {
        upload::UploadDetail d;
        d.strAccount = r.strAccount;
        d.strClsBankNO = r.strClsBankNO;
        d.strClsBankName = r.strClsBankName;
        d.strBankCode = r.strBankCode;
        d.strOpenBankName = r.strOpenBankName;
        d.strAccName = r.strAccName;
        d.strAccType = r.strAccType;
        if constexpr (std::is_same_v<Rec, SDetail215USE>)
            d.strAccKind = r.strAccKind;
        d.strIndSort = r.strIndSort;
        d.strAccStatus = r.strAccStatus;
        d.strChangeStyle = r.strChangeStyle;
        return d;
    }

    void AddFailure(const Rec& rec, const CString& strReason)
    {
        // The record's table pads and cuts account and bank code to their
        // widths (never through a double-byte character).
        SDetailFailUSE* p = new SDetailFailUSE;
        p->strAccount = rec.strAccount;
        p->strBankCode = rec.strBankCode;
        p->strBankCode.Trim();
        p->strRstCode = "1";
        p->strFailReason = strReason;
        m_reply.AppendFailure(p);
    }

    void Send()
    {
        if (m_lib.cSend_BankType == '@')
            m_lib.SendFTHugeMsg(&m_reply, 1, m_pMQAgent);
        else
            m_lib.SendHugeMsg(&m_reply, 1, m_pMQAgent);
    }

    const upload::UploadKind& m_kind;
    Msg* m_pUpload = nullptr;
    Reply m_reply;
    int m_nCount = 0;
    bool m_bReplyFilled = false;
};
