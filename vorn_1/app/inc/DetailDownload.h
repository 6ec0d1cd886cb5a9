// The detail downloads: a bank asks for the netted businesses of an earlier
// work day with 613 (domestic, answered by 614) or 413 (free-trade zone,
// answered by 514); the centre records the request in DETDLAPLY and answers
// with one reply whose body file holds one record per business.
//
// CDownloadDeal is the frame both handlers share (on the service frame,
// ServiceDeal.h): checks, the request row, the walk over the
// entries of DLC, the reply and the error reply. What differs is data: a
// DownloadKind names the type, the sender, the commit rule and the listings;
// a listing (DownloadListing) names its table, the entry types it serves and
// how each record field is filled from a row -- one table of fields per
// listing, walked by one engine (FillFromRow).
//
// Results for the bank:
// - success: C42 "0000", 72A "明细下载成功", DTN the records written;
// - a refusal or failure of the kinds 1, 2, 4, 5, 6, 8, 11: an error reply
//   with its own fresh body -- the error's code and text, DTN "0" and no
//   record -- also when the success reply could not be sent;
// - no reply carries a negative code: a database result below 0 is
//   reported with "1601".
// The running record count stops with ERR_OVERFLOW before it could wrap.
#pragma once

#include <csignal>
#include <climits>
#include <memory>
#include <string>

#include "BCHKSTATUS.h"
#include "DETDLAPLY.h"
#include "Database.h"
#include "DbConn.h"
#include "DealFrame.h"
#include "ServiceDeal.h"
#include "RowEntity.h"
#include "ErrTbl.h"
#include "MsgIdent.h"
#include "SqlQuote.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"
#include "cstring.h"
#include "zub.h"

class MQAgent;

namespace download {

// How a record field takes its value from a row.
enum FieldFill {
    FILL_TEXT,    // the column's text (the record cuts and pads it)
    FILL_ZERO32,  // the column's text left-filled with '0' to 32
    FILL_CENTS,   // the column's amount times 100, "%015.0f"
};

// A column of a row object, by its member (&CCREDITINFO::m_PAYERACC).
using ColumnGetter = const zub::db::DValue& (*)(const zub::db::EntityBase&);
template <auto Member> const zub::db::DValue& Col(const zub::db::EntityBase& row)
{
    using Owner = decltype(entity::detail::ownerOf(Member));
    return static_cast<const Owner&>(row).*Member;
}

template <class Rec> struct RecordFill {
    CString Rec::*field;
    ColumnGetter column;
    FieldFill fill;
};

// One listing: the rows of a table for the request's day and bank.
template <class Rec> struct DownloadListing {
    const char* szTypes[2];     // entry types it serves ("001"; "011", "031")
    const char* szAddendum;     // the type whose rows carry a KJTRANSTYPELST addendum, or null
    std::unique_ptr<zub::db::EntityBase> (*newRow)();
    QORSMSGIDX queryError;
    bool bTypeColumn;           // the rows' TRANSCODE must equal the entry's type
    bool bTraceCondition;       // "WhereClause = [%s]\n" at level 0
    const RecordFill<Rec>* fields;
    size_t nFields;
    ColumnGetter purpose;       // its first character, or null for '0'
};

template <class Rec> struct DownloadKind {
    const char* szType;         // "613"
    const char* szReplyType;    // "614"
    const char* szSource;       // "DealSS0613.cpp", in trace lines
    bool bFreeTrade;            // SendFTHugeMsg; commit only a written row; SIGCHLD ignored
    const DownloadListing<Rec>* listings;
    size_t nListings;
};

// Fills the fields of rec from row by the table.
template <class Rec>
void FillFromRow(const RecordFill<Rec>* fields, size_t n, const zub::db::EntityBase& row, Rec& rec,
                 CTransLibPlus& lib)
{
    for (size_t i = 0; i < n; ++i) {
        const zub::db::DValue& v = fields[i].column(row);
        CString& out = rec.*fields[i].field;
        switch (fields[i].fill) {
        case FILL_TEXT:
            out = v.isNull() ? "" : v.asString().c_str();
            break;
        case FILL_ZERO32:
            lib.FillLeftZeros(out, v.isNull() ? "" : v.asString().c_str(), 32);
            break;
        case FILL_CENTS:
            out.Format("%015.0f", (v.isNull() ? 0.0 : v.asDouble()) * 100);
            break;
        }
    }
}

// A database result as an error code: negative results read "1601".
CString ResultCode(int nResult);

} // namespace download

template <class Req, class Reply, class Rec> class CDownloadDeal : public CServiceDeal {
public:
    // Only the free-trade-zone handler ignores SIGCHLD.
    CDownloadDeal(const download::DownloadKind<Rec>& kind, const DealHandler& handler, const char* szMsg,
                  MQAgent* pMQAgent)
        : CServiceDeal(handler, szMsg, pMQAgent, ServiceSteps{.bIgnoreChild = kind.bFreeTrade}), m_kind(kind),
          m_reply(1)
    {
    }

protected:
    // Overwrites the fields a row's addendum fills (413's 031 and 037).
    virtual void AddAddendum(entity::RowEntity& row, const std::string& strType, Rec& rec) {}

    void Process() override
    {
        Req& req = *Parse<Req>();
        m_lib.SetSrcSeqNo(req.m_strSeqNO);
        CString strCentre, strWorkDate;
        m_lib.GetCentCode(strCentre, ERR_FATAL);
        m_lib.GetWorkDate(strWorkDate);
        m_strWorkDate = strWorkDate;
        qor1_ChkSysStat();

        const int nEntries = atoi(req.m_strDownCount);
        const CString strEntries = req.m_strLoadCMTCode;
        int nSeq = 0;
        const int nSeqRet = Database("").getNextSeqno(nSeq);
        if (nSeqRet != 0)
            throw CDBExcpPlus(nSeqRet, ERR_GET_BACK_SEQNO, ERR_FATAL);
        CString strTime;
        if (CTransLibPlus::GetCurrentTime(strTime) != 0)
            throw CTranExcpPlus(ERR_GET_DATETIME, ERR_FATAL);
        const char cCheck = CheckFlag(req);

        // The reply's header and head, result fields excepted.
        FillReply(m_reply, m_kind.szReplyType, strCentre, strWorkDate, strWorkDate + strTime);
        m_reply.m_cPriLevel = '9';
        m_reply.m_strFescHandleDate = strWorkDate;
        m_reply.m_strFescSeqNO = SeqNo32(nSeq);
        m_reply.m_strWorkDateB = req.m_strWorkDateB;
        m_reply.m_strRecvBnkCode = req.m_strSenderCode;
        m_reply.m_cCheckFlag = cCheck;
        m_bHeaderDone = true;

        if (m_reply.ReadForBuildMsg() != 0)
            throw CTranExcpPlus(ERR_MK_MSGFILE, "1502", m_reply.m_strErrMsg, ERR_FATAL);

        m_lib.ChkInitBnkNo(req.m_strSenderCode, 1);
        m_lib.ChkSrcBnkNo(req.m_strSenderCode, req.m_strScrAddr);
        CString strType = m_kind.szType;
        m_lib.ChkInitPriv(req.m_strSenderCode, strType);
        if (req.m_strWorkDateB == strWorkDate)
            throw CTranExcpPlus(ERR_613_WORKDATE_INVL, ERR_B_I__VFY);

        RecordRequest(req);

        int nCount = 0;
        const char* p = strEntries;
        for (int i = 0; i < nEntries && 4 * i + 4 <= strEntries.GetLength(); ++i) {
            const char* e = p + 4 * i;
            if (e[0] != '0' && e[0] != '1')
                throw CTranExcpPlus(ERR_CODES_FLAG_INVL, ERR_B);
            const std::string strEntryType(e + 1, 3);
            const download::DownloadListing<Rec>* pListing = FindListing(strEntryType);
            if (pListing == nullptr)
                throw CTranExcpPlus(ERR_CODES_UNKOWN, ERR_B);
            List(*pListing, e[0] - '0', strEntryType, nCount);
        }

        m_reply.m_strRstCode = "0000";
        m_reply.m_strRstSpec = "明细下载成功";
        m_reply.m_strTotalCount.Format("%d", nCount);
        Send(m_reply, 0);
    }

    // The error reply: a fresh body with the error's code and text, DTN
    // "0" and no record, to the header taken so far; a failed send is only
    // logged.
    void Answer(const CCommonExcp& e) override
    {
        Safely([&] {
            Reply fresh(1);
            CopyHeader(fresh);
            fresh.m_strRstCode = e.GetErrCode();
            fresh.m_strRstSpec = e.GetErrInfo();
            fresh.m_strTotalCount = "0";
            if (fresh.ReadForBuildMsg() != 0) {
                m_lib.WriteLog(ERR_MK_MSGFILE, LOGTYP_ERR);
                return;
            }
            Send(fresh, 1);
        });
    }

private:
    char CheckFlag(Req& req)
    {
        CBCHKSTATUS chk;
        chk.setPrimaryKey(static_cast<const char*>(req.m_strWorkDateB),
                          static_cast<const char*>(req.m_strSenderCode));
        const int nRet = chk.findByPK();
        if (nRet == zub::eSQLRtnNotFound)
            return '0';
        if (nRet != zub::eSQLRtnOK)
            throw CDBExcpPlus(nRet, ERR_BCHKSTATUS_QUE, ERR_FATAL);
        const std::string strFlag = chk.m_CONFLAG.isNull() ? std::string() : chk.m_CONFLAG.asString();
        return strFlag.empty() ? ' ' : strFlag[0];
    }

    // The request row, committed before any record is listed: the domestic
    // handler commits whatever the insert gave, the free-trade-zone handler
    // only a written row.
    void RecordRequest(Req& req)
    {
        CDETDLAPLY row;
        row.m_TRANSCODE = m_kind.szType;
        row.m_SUBDATE = static_cast<const char*>(req.m_strWorkDateH);
        row.m_SUBTIME = static_cast<const char*>(req.m_strSendTime.Right(6));
        row.m_SBNKNO = static_cast<const char*>(req.m_strSenderCode);
        row.m_ASEQ = static_cast<const char*>(req.m_strSeqNO);
        row.m_IWRKDATE = static_cast<const char*>(req.m_strWorkDateB);
        row.m_ITRANSCODE = static_cast<const char*>(req.m_strLoadCMTCode);
        row.m_CDTIME = zub::Datetime::now();
        row.m_PSTATUS = "00";
        row.m_PDTIME = zub::Datetime::now();
        const int nRet = row.insert();
        if (!m_kind.bFreeTrade || nRet == zub::eSQLRtnOK)
            entity::dbConn().commit();
        if (nRet == zub::eSQLRtnDuplicate)
            throw CTranExcpPlus(ERR_DUP, ERR_B__DUP);
        if (nRet != zub::eSQLRtnOK)
            throw CDBExcpPlus(nRet, ERR_DB_DETDLAPLY_INS, ERR_B);
    }

    const download::DownloadListing<Rec>* FindListing(const std::string& strType) const
    {
        for (size_t i = 0; i < m_kind.nListings; ++i)
            for (const char* t : m_kind.listings[i].szTypes)
                if (t != nullptr && strType == t)
                    return &m_kind.listings[i];
        return nullptr;
    }

    void List(const download::DownloadListing<Rec>& listing, int nDirection, const std::string& strType,
              int& nCount)
    {
        const std::string strDay = static_cast<const char*>(m_reply.m_strWorkDateB);
        const std::string strBank = static_cast<const char*>(m_reply.m_strRecvBnkCode);
        std::string strCond = "SUBDATE=" + entity::sqlQuote(strDay) + " AND NETSTATE='00' AND " +
                              (nDirection == 0 ? "SNODENO=" : "RNODENO=") + entity::sqlQuote(strBank);
        if (listing.bTypeColumn)
            strCond += " AND TRANSCODE=" + entity::sqlQuote(strType);
        if (listing.bTraceCondition)
            Trace2(0, m_kind.szSource, __LINE__, "WhereClause = [%s]\n", strCond.c_str());
        std::unique_ptr<zub::db::EntityBase> pRow = listing.newRow();
        auto& row = static_cast<entity::RowEntity&>(*pRow);
        const int nRet = row.startQuery(strCond);
        if (nRet == zub::eSQLRtnNotFound)
            return;
        if (nRet != zub::eSQLRtnOK)
            throw CDBExcpPlus(nRet, listing.queryError, ERR_FATAL);
        do {
            if (nCount == INT_MAX) {
                row.endQuery();
                throw CTranExcpPlus(ERR_OVERFLOW, ERR_FATAL);
            }
            ++nCount;
            Rec rec;
            rec.strSerNo.Format("%08d", nCount);
            rec.strQORCode = strType.c_str();
            rec.strSubDate = static_cast<const char*>(m_reply.m_strWorkDateB);
            download::FillFromRow(listing.fields, listing.nFields, row, rec, m_lib);
            rec.cPurpose = '0';
            if (listing.purpose != nullptr) {
                const zub::db::DValue& v = listing.purpose(row);
                const std::string s = v.isNull() ? std::string() : v.asString();
                rec.cPurpose = s.empty() ? ' ' : s[0];
            }
            if (listing.szAddendum != nullptr && strType == listing.szAddendum)
                AddAddendum(row, strType, rec);
            if (m_reply.AppendDetail(rec) != 0)
                throw CTranExcpPlus(ERR_APPEND_DETAIL, "1502", m_reply.m_strErrMsg, ERR_FATAL);
        } while (row.fetchNext());
        row.endQuery();
    }


    void CopyHeader(Reply& to) const
    {
        to.m_strQORCode = m_kind.szReplyType;
        to.m_cSubSysID = 'S';
        to.m_strScrAddr = m_reply.m_strScrAddr;
        to.m_strDstAddr = m_reply.m_strDstAddr;
        to.m_strMsgID = m_bHeaderDone ? NewMsgID() : CString();
        to.m_strMsgRefID = m_reply.m_strMsgRefID;
        to.m_strWorkDateH = m_reply.m_strWorkDateH;
        to.m_cPriLevel = '9';
        to.m_strSendTime = m_reply.m_strSendTime;
        to.m_strFescHandleDate = m_reply.m_strFescHandleDate;
        to.m_strFescSeqNO = m_reply.m_strFescSeqNO;
        to.m_strWorkDateB = m_reply.m_strWorkDateB;
        to.m_strRecvBnkCode = m_reply.m_strRecvBnkCode;
        to.m_cCheckFlag = m_reply.m_cCheckFlag;
    }

    void Send(Reply& reply, int nLogOnly)
    {
        if (m_kind.bFreeTrade)
            m_lib.SendFTHugeMsg(&reply, nLogOnly, m_pMQAgent);
        else
            m_lib.SendHugeMsg(&reply, nLogOnly, m_pMQAgent);
    }

protected:
    const download::DownloadKind<Rec>& m_kind;
    Reply m_reply;
    bool m_bHeaderDone = false;
};
