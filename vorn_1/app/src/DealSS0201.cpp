// The inquiry handler (201): the inquiry recorded in INQBOOK (ANSTAG "1",
// committed), then answered by the centre in the queried bank's place from
// AUTOREPLY_SET when the queried bank is not the bank under test, or
// forwarded to the bank under test. A failed inquiry is recorded answered
// ("0") and answered with a 202 from the centre carrying the failure text;
// its row and the reply's ANSBOOK row are one unit of work, committed
// before the reply is put, so a loss before that commit leaves nothing of
// the inquiry standing (the text is parked whole), and once it is made the
// reply goes out.
// An inquiry the centre answers opens the receiver's handling (Outbox.h)
// with its INQBOOK row: a kill after that commit is finished by the next
// receiver (Resume), which reads the centre's reply back from ANSBOOK when
// it was written, so the reply keeps its number and is written once.
#include "DbConn.h"
#include "DealRegistry.h"
#include "Outbox.h"
#include "QOR201.h"
#include "ServiceDeal.h"
#include "ServiceHandlers.h"
#include "Trace.h"
#include "apppub.h"

namespace {

const ServiceSteps kSteps{.bOutForm = true};

class CDeal0201 : public CServiceDeal {
public:
    CDeal0201(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CServiceDeal(handler, szMsg, pMQAgent, kSteps)
    {
    }

private:
    void Process() override
    {
        m_pMsg = Parse<CQOR201>();
        CQOR201& m = *m_pMsg;
        const CString strSimu = GetSysParamValue("903");
        const CString strCheck = GetSysParamValue("222");
        m_lib.SetSrcSeqNo(m.m_strQueryNO);
        m_lib.ChkWorkDate(m.m_strQueryDate);
        CheckRelayed(m.m_strSendBankCode, m.m_strRecvBankCode, m.m_strScrAddr, m.m_strDstAddr, m.m_strQORCode, strSimu,
                     strCheck);
        InsertIntoInqBook(ERR_FORWD_SUCC, &m, m_lib, 1, m.m_strRecvBankCode != strSimu);

        if (m.m_strRecvBankCode != GetSysParamValue("903")) {
            Trace2(0, __FILE__, __LINE__, "被查询行[%s]非被测行,由中心代为查复\n",
                   static_cast<const char*>(m.m_strRecvBankCode));
            AnswerInPlace(m);
            return;
        }
        SendToAgency(&m, 0);
    }

    // An inquiry the centre answers, cut off after its INQBOOK row's
    // commit: a reply on record is sent as it was written (its number,
    // time and text), unless its first run committed it; without one the
    // answer is made as the first run would have made it.
    void Resume() override
    {
        m_pMsg = Parse<CQOR201>();
        CQOR201& m = *m_pMsg;
        m_lib.SetSrcSeqNo(m.m_strQueryNO);
        CString strCentre, strText, strTime;
        int nNumber = 0;
        m_lib.GetCentCode(strCentre, ERR_I);
        if (ReadAnsBook(&m, strCentre, strText, strTime, nNumber)) {
            UpdateInqBook(&m, m_lib);
            ResumeSend(m.m_strQueryNO, [&] {
                SendQOR202(strText, &m, m_lib, strTime, strCentre, nNumber, m_pMQAgent, 1);
            });
        } else if (outbox::Owed(1)) {
            AnswerInPlace(m);
        } else {
            // The reply is out though its row could not be written.
            UpdateInqBook(&m, m_lib);
        }
    }

    // The centre's answer in the queried bank's place, from AUTOREPLY_SET.
    void AnswerInPlace(CQOR201& m)
    {
        CString strFlag, strCode, strText;
        getAutoReplyFlg(m.m_strQORCode, strFlag, strCode, strText);
        if (strFlag != "Y")
            return;
        if (strCode.IsEmpty())
            throw CQORSException("2999", "设置了自动回执,但是没有设置回执码");
        CString strTime, strCentre;
        int nNumber = 0;
        if (GetParms(m_lib, strTime, strCentre, nNumber) != 0)
            return;
        InsertAnsBook(&m, m_lib, strText, strTime, strCentre, nNumber);
        UpdateInqBook(&m, m_lib);
        SendQOR202(strText, &m, m_lib, strTime, strCentre, nNumber, m_pMQAgent, 1);
    }

    // A refused inquiry is recorded answered; only a new row is answered.
    // The row is not committed here: the commit point is the reply's
    // ANSBOOK row (Answer). Committed on its own, a loss at the reply's
    // commit would leave the inquiry standing with no reply ever sent and
    // nothing to resume.
    bool Record(const CCommonExcp& e) override
    {
        bool bWritten = false;
        if (m_pMsg != nullptr)
            Safely([&] { bWritten = InsertRefusedInquiry(e.getidx(), m_pMsg) == 0; });
        m_bRecordPending = bWritten;
        return bWritten;
    }

    // The 202 from the centre with the failure's text; nothing without its
    // number, time and centre code. The ANSBOOK row's commit carries the
    // refused inquiry's row (Record); the reply is put only after it.
    void Answer(const CCommonExcp& e) override
    {
        if (m_pMsg == nullptr)
            return;
        Safely([&] {
            CString strTime, strCentre;
            int nNumber = 0;
            if (GetParms(m_lib, strTime, strCentre, nNumber) != 0)
                return;
            InsertAnsBook(m_pMsg, m_lib, e.GetErrInfo(), strTime, strCentre, nNumber);
            SendQOR202(e.GetErrInfo(), m_pMsg, m_lib, strTime, strCentre, nNumber, m_pMQAgent, 0);
        });
        // With no reply written, the refused inquiry stands alone, as ever.
        if (m_bRecordPending)
            Safely([] { entity::dbConn().commit(); });
        m_bRecordPending = false;
    }

    // A forward that failed: the inquiry is answered by the centre.
    void Update(const CCommonExcp&) override
    {
        if (m_pMsg != nullptr)
            Safely([&] { UpdateInqBook(m_pMsg, m_lib); });
    }

    CQOR201* m_pMsg = nullptr;
    bool m_bRecordPending = false; // the refused inquiry's row, not committed yet
};

} // namespace

DEAL_HANDLER(0201, CDeal0201, kReactService201);
DEAL_RESUMER(0201, CDeal0201);
