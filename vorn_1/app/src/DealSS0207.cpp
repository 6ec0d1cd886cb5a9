// The business status query handler (207): the centre answers the asking
// bank with a 208 giving whether the queried business was found (QST), its
// state (OST), a result code (C42) and its remark (72A). Nothing is written.
//
// The asking bank is checked before anything is looked up, and it must be a
// party of the business it asks about (its sender or receiver): a refused
// query is answered QST "3", OST "99", C42 "0000", no remark. An answer that
// cannot be sent is sent once more with QST "3" and what the lookup found.
#include "CREDITBACKINFO.h"
#include "CREDITINFO.h"
#include "CREDITREMITINFO.h"
#include "DEBITINFO.h"
#include "DSF_CHECK.h"
#include "Database.h"
#include "FTCREDITBACKINFO.h"
#include "FTCREDITREMITINFO.h"
#include "FTDEBITINFO.h"
#include "QOR207.h"
#include "QOR208.h"
#include "ServiceDeal.h"
#include "ServiceHandlers.h"
#include "zub.h"

#include <string>

void SendQor208(CTransLibPlus& tlp, CBaseQOR* pMsg, int logflag, MQAgent* pMQAgent)
{
    if (tlp.cSend_BankType == '@')
        tlp.SendFTMsg(pMsg, logflag, pMQAgent);
    else
        tlp.SendMsg(pMsg, logflag, pMQAgent);
}

namespace {

std::string Str(const CString& s) { return static_cast<const char*>(s); }

// What the answer takes from a business row.
struct Business {
    std::string strState, strErrCode, strErrDesc, strTransCode, strSender, strReceiver;
};

// A business of the tables keyed by SUBDATE, SNODENO, SNDEQ; Row has
// TRANSCODE when bTransCode.
template <class Row, bool bTransCode> int ReadBusiness(const CQOR207& q, Business& b)
{
    Row row;
    row.setPrimaryKey(Str(q.m_strOldTransDate), Str(q.m_strOldBankNO), Str(q.m_strOldSeqNO));
    const int nResult = row.findByPK();
    if (nResult == zub::eSQLRtnOK) {
        b.strState = row.m_PROCSTATE.asString();
        b.strErrCode = row.m_ERRCODE.asString();
        b.strErrDesc = row.m_ERRDESC.asString();
        b.strSender = row.m_SNODENO.asString();
        b.strReceiver = row.m_RNODENO.asString();
        if constexpr (bTransCode)
            b.strTransCode = row.m_TRANSCODE.asString();
    }
    return nResult;
}

// A cheque fund hold, keyed by SEQNO, WORKDATE, SENDSAPBANK.
int ReadCheque(const CQOR207& q, Business& b)
{
    CDSF_CHECK row;
    row.setPrimaryKey(Str(q.m_strOldSeqNO), Str(q.m_strOldTransDate), Str(q.m_strOldBankNO));
    const int nResult = row.findByPK();
    if (nResult == zub::eSQLRtnOK) {
        b.strState = row.m_STATUS.asString();
        b.strErrCode = row.m_ERRCODE.asString();
        b.strErrDesc = row.m_ERRDESC.asString();
        b.strSender = row.m_SENDSAPBANK.asString();
        b.strReceiver = row.m_RECVSAPBANK.asString();
    }
    return nResult;
}

// The table of each queried type.
struct StatusTable {
    const char* szTypes[4];
    int (*read)(const CQOR207&, Business&);
    bool bTypeCheck;          // the row's TRANSCODE must be the queried type
    bool bNineAs0009;         // state "09" answered "0009"
    QORSMSGIDX failIdx;       // a failed read; ERR_NO_ERR: "1601" with no text
};

const StatusTable kTables[] = {
    {{"001"}, &ReadBusiness<CCREDITINFO, false>, false, false, ERR_DB_CREDITINFO_QUE},
    {{"007"}, &ReadBusiness<CCREDITREMITINFO, false>, false, false, ERR_DB_CREDITINFO_QUE},
    {{"002"}, &ReadBusiness<CDEBITINFO, false>, false, false, ERR_DB_DEBITINFO_QUE},
    {{"003"}, &ReadBusiness<CCREDITBACKINFO, false>, false, false, ERR_DB_CREDITBACKINFO_QUE},
    {{"004"}, &ReadCheque, false, false, ERR_NO_ERR},
    {{"011", "017", "031", "037"}, &ReadBusiness<CFTCREDITREMITINFO, true>, true, true, ERR_DB_CREDITINFO_QUE},
    {{"012", "022"}, &ReadBusiness<CFTDEBITINFO, true>, true, true, ERR_DB_DEBITINFO_QUE},
    {{"013", "033"}, &ReadBusiness<CFTCREDITBACKINFO, true>, true, false, ERR_DB_CREDITBACKINFO_QUE},
};

const StatusTable* TableOf(const CString& strType)
{
    for (const StatusTable& t : kTables)
        for (const char* szType : t.szTypes)
            if (szType != nullptr && strType == szType)
                return &t;
    return nullptr;
}

class CDeal0207 : public CServiceDeal {
public:
    CDeal0207(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CServiceDeal(handler, szMsg, pMQAgent, {.bOutForm = true})
    {
    }

private:
    void Process() override
    {
        CQOR207& q = *Parse<CQOR207>();
        m_lib.SetSrcSeqNo(q.m_strSeqNO);
        int nSeq = 0;
        Database db("");
        if (db.getNextSeqno(nSeq) != 0)
            throw CDBExcpPlus(ERR_GET_BACK_SEQNO, ERR_FATAL);
        CString strTime;
        if (CTransLibPlus::GetCurrentTime(strTime) != 0)
            throw CDBExcpPlus(ERR_GET_DATETIME, ERR_FATAL);
        CString strCentre, strWorkDate;
        try {
            m_lib.GetCentCode(strCentre, ERR_I);
            m_lib.GetWorkDate(strWorkDate);
        } catch (const CDBExcpPlus& e) {
            throw CDBExcpPlus(e.getidx(), ERR_FATAL);
        }
        FillReply(m_answer, "208", strCentre, strWorkDate, strWorkDate + strTime);
        m_answer.m_strSeqNO.Format("%032d", nSeq);
        m_answer.m_strAnsDate = strWorkDate;
        m_answer.m_strSendBankNO = strCentre;
        m_answer.m_strRecvBankCode = q.m_strSendBankNO;
        m_answer.m_strQueryNetNode = q.m_strQueryNetNode;
        m_answer.m_strSrcQueryDate = q.m_strQueryDate;
        m_lib.FillLeftZeros(m_answer.m_strSrcQueryNumber, q.m_strSeqNO, 32);
        m_answer.m_strOldTransDate = q.m_strOldTransDate;
        m_answer.m_strOldTranQORCode = q.m_strOldTranQORCode;
        m_lib.FillLeftZeros(m_answer.m_strOldSeqNO, q.m_strOldSeqNO, 32);

        const StatusTable* pTable = TableOf(q.m_strOldTranQORCode);
        if (pTable == nullptr)
            throw CTranExcpPlus(ERR_UNKNOWN_SRCQORCODE, ERR_FATAL);
        m_lib.ChkInitBnkNo(q.m_strSendBankNO, 1);
        m_lib.ChkSrcBnkNo(q.m_strSendBankNO, q.m_strScrAddr);
        m_lib.ChkInitPriv(q.m_strSendBankNO, q.m_strQORCode);

        Business b;
        const int nResult = pTable->read(q, b);
        if (nResult != zub::eSQLRtnOK && nResult != zub::eSQLRtnNotFound) {
            if (pTable->failIdx == ERR_NO_ERR)
                throw CDBExcpPlus("1601", "", ERR_B);
            throw CDBExcpPlus(pTable->failIdx, ERR_B);
        }
        if (nResult == zub::eSQLRtnNotFound) {
            m_answer.m_strQueryRst = "3";
        } else {
            if (pTable->bTypeCheck && b.strTransCode != Str(q.m_strOldTranQORCode))
                throw CTranExcpPlus(ERR_MATCH_QORCODE, ERR_B_I__VFY);
            // Only a party of the business learns its state.
            if (b.strSender != Str(q.m_strSendBankNO) && b.strReceiver != Str(q.m_strSendBankNO))
                throw CTranExcpPlus(ERR_INIT_FORB, ERR_B_I__VFY);
            m_answer.m_strQueryRst = "1";
            m_answer.m_strOldTranStatus = b.strState.c_str();
            if (b.strState == "01")
                m_answer.m_strRstCode = "0001";
            else if (b.strState == "09" && pTable->bNineAs0009)
                m_answer.m_strRstCode = "0009";
            else if (b.strState == "10")
                m_answer.m_strRstCode = "1099";
            else
                m_answer.m_strRstCode = b.strErrCode.c_str();
            m_answer.m_strRemark = b.strErrDesc.c_str();
        }
        if (m_answer.m_strOldTranStatus.IsEmpty())
            m_answer.m_strOldTranStatus = "99";
        if (m_answer.m_strRstCode.IsEmpty())
            m_answer.m_strRstCode = "0000";
        SendQor208(m_lib, &m_answer, 0, m_pMQAgent);
    }

    // A refused or failed query is answered "3". The state is taken only
    // once every check has passed, so a refused asker learns nothing of the
    // business; an answer that could not be sent goes once more with the
    // state, code and remark it already carried.
    void Answer(const CCommonExcp&) override
    {
        m_answer.m_strQueryRst = "3";
        if (m_answer.m_strOldTranStatus.IsEmpty())
            m_answer.m_strOldTranStatus = "99";
        if (m_answer.m_strRstCode.IsEmpty())
            m_answer.m_strRstCode = "0000";
        Safely([&] { SendQor208(m_lib, &m_answer, 1, m_pMQAgent); });
    }

    CQOR208 m_answer;
};

} // namespace

DEAL_HANDLER(0207, CDeal0207, kReactStatusQuery);
