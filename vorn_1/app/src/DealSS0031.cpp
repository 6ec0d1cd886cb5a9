// The cross-border credit handler (031): the field checks run when the check
// flag is on or the sender is the bank under test, and without them the
// body's banks must still be the header's addresses; the business and its
// cross-border particulars are recorded, then forwarded to the bank under
// test or answered in the receiving bank's place (after 2 seconds), both
// under the forward's guard; one commit, and the receipt 099 after it.
#include "CreditDeal.h"
#include "CreditRecord.h"
#include "CreditValues.h"
#include "DealRegistry.h"
#include "FTCREDITREMITINFO.h"
#include "QOR031.h"
#include "Trace.h"
#include "TransLibPlus.h"
#include "apppub.h"

namespace {

const CreditDealSteps kSteps{
    .credit = {.szTable = "FTCREDITREMITINFO", .bFtReceipt = true, .nAnswerWait = 2},
    .bKeyTransCode = true,
    .szUpdFailText = "更新贷记表失败",
    .nAnswerTraceLevel = 9,
    // The row is not committed yet: a failed update keeps it.
    .bRollbackFailedUpdate = false,
};

class CDeal0031 : public CCreditDeal {
public:
    CDeal0031(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CCreditDeal(handler, kSteps, szMsg, pMQAgent)
    {
        gErrMsgtype = "031";
    }

private:
    void Process() override
    {
        ReadSessionAndWorkDate();
        m_pQOR031 = Parse<CQOR031>(-1, true);
        CQOR031& m = *m_pQOR031;
        CheckWorkDate();
        qor1_ChkSysStat();
        ReadSimuBankAndCheckFlag();
        if (m_strCheckFlag == "1" || m.m_strSenderCode == m_strSimuBank) {
            CheckFields();
            TraceSignature();
        } else {
            CheckHeaderAddresses(m.m_strSenderCode, m.m_strScrAddr, m.m_strRecvBnkCode, m.m_strDstAddr);
        }

        InsertIntoCredictInfo(ERR_I__SUC, m_pQOR031, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate);
        Guarded([this, &m] {
            if (m.m_strRecvBnkCode == m_strSimuBank)
                Forward(true);
            else
                AnswerInPlace();
        });
        Commit();
        SendReceipt(m_strErrCode, m_strErrDesc, 0);
    }

    void CheckFields()
    {
        CQOR031& m = *m_pQOR031;
        CheckAmount(m.m_strKKAmount);
        CheckCurrency(m.m_strCurrencyType, "CNY");
        CheckChargeAndBanks(m.m_strExpenseWay, m.m_strSendNode, m.m_strSendOpenBnkName, m.m_strRecvCode,
                            m.m_strRecvOpenBnkName);
        CheckTransType(m.m_strSeqType, "031");
        CheckMFlowAcct(m.m_strSeqType, m.m_strPayerAcc, m.m_strRecvAcc, m.m_strSenderCode, m.m_strRecvBnkCode);
        // A payee account of a free-trade-zone or non-resident kind can only
        // be checked on a counter business, which names the account's type.
        if (IsFtAcctKind(m.m_strSeqType.Right(2)) && m.m_strOperType != "01")
            Refuse("1008", "收款人账号为自贸区和NRA账号,必须校验收款人账号");
        if (m.m_strOperType == "01") {
            if (m.m_strRecvAccType.IsEmpty())
                Refuse("1099", "柜面业务找不到收款人账户类型TAG(ACT)");
        } else if (m.m_strOperType != "02") {
            Refuse("1099", "无法识别的业务类型");
        }
        CheckDBAcct(m.m_strPayerAcc, m.m_strSenderCode, m.m_strSeqType);
        CheckRecvDBAcct(m.m_strRecvAcc, m.m_strRecvBnkCode, m.m_strOperType, m.m_strRecvAccType);
        CheckSendingBank(m.m_strSenderCode, false);
        // An online business ("02") reaches the payee without the receiving
        // bank's counter: its login is not needed.
        CheckReceivingBank(m.m_strRecvBnkCode, m.m_strOperType == "01");
        CheckPrivilege(m.m_strSenderCode, m.m_strQORCode, true);
        CheckPrivilege(m.m_strRecvBnkCode, m.m_strQORCode, false);
    }

    // The signature input is composed and shown; nothing is verified, signed
    // or stored. No key index or MAC kind is known here: both show as 0.
    void TraceSignature()
    {
        if (!SignatureOn())
            return;
        const CQOR031& m = *m_pQOR031;
        const CString strSign = MakeSignStr(m.m_strWorkDateB) + MakeSignStr(m.m_strSenderCode) +
                                MakeSignStr(ZeroPadded(m.m_strSeqNO, 32)) + MakeSignStr(m.m_strPayerAcc) +
                                MakeSignStr(m.m_strRecvBnkCode) + MakeSignStr(m.m_strRecvAcc) +
                                MakeSignStr(SignMoney(m.m_strCurrencyType, m.m_strKKAmount));
        TraceMac(0, strSign, m.m_strSIG, 0);
        TraceSignatureState(0, 0);
    }

    void RecordAs(ERR_TYPE type, QORSMSGIDX) override
    {
        InsertIntoCredictInfo(type, m_pQOR031, m_strErrCode, m_strErrDesc, m_strNetNo, m_strWorkDate);
    }

    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return std::make_unique<CFTCREDITREMITINFO>(); }

    CQOR031* m_pQOR031 = nullptr;
};

} // namespace

DEAL_HANDLER(0031, CDeal0031, kReactFtPayment);
