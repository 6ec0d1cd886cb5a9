// CReceiptDeal: the road of the business receipts, 009 and the
// free-trade-zone 099 -- a receiving bank's final answer to a business the
// centre forwarded to it -- on CCreditDeal (CreditDeal.h):
//
//  the netting session and the work date (ERR_FATAL when unread), the parse
//  (notice 209 to a text with errors), the system state; a receipt of the
//  previous work date ("011") counts in the previous session ("006"), any
//  other date is refused ("1099" "工作日期不一致"); the sending bank (in force,
//  logged in, the header's source), the receiving bank (in force, the
//  header's destination; not its login), both privileges -- every failed
//  read of kind ERR_B; the return code (four characters, "0000" or a bank's
//  "8" code -- "0009" too where the steps say so -- and "8399" only with a
//  remark); the answered type's row of the steps' settle table
//  (ReceiptSettle.h: "1099" "无法识别的原交易码" when none) settles the
//  business under its row lock; commit (with the receiver's handling,
//  Outbox.h, so a kill after it is finished by the next receiver: Resume);
//  then the receipt passes on, as
//  received, to the bank that sent the business when that bank is direct
//  (and, where the steps say so, the bank under test), a failed pass-on
//  only logged and committed; its destination row that cannot be read is a
//  database failure of the receipt (ERR_B_U__DB).
//
// A refused receipt is answered with a receipt of the same type, dated with
// the refused receipt's work date. Every check runs for every sender; there
// is no check switch.
#pragma once

#include <cstddef>

#include "CreditDeal.h"
#include "cstring.h"

struct SettleTarget;

// How one receipt type differs on the shared road.
struct ReceiptSteps {
    const SettleTarget* pTargets = nullptr; // its settle table
    size_t nTargets = 0;
    int nTypeNo = 0;           // the type as the notice 209 names it
    bool bOwnOutForm = false;  // the notice 209 takes the receipt's out-form
    bool bReviewCode = false;  // "0009" (received, under review) is a bank's code
    // Passed on only to the bank under test ("903"), over the
    // free-trade-zone send (else to any direct bank, the ordinary send).
    bool bPassOnToBankUnderTest = false;
};

template <class Msg> class CReceiptDeal : public CCreditDeal {
protected:
    CReceiptDeal(const DealHandler& handler, const ReceiptSteps& steps, const char* szMsg, MQAgent* pMQAgent);

private:
    void Process() override;
    // A receipt a kill cut off after its settlement's commit: the pass-on,
    // unless its first run had committed it. A pass-on committed whose put
    // failed (outbox::Owed) is followed again: it fails without a
    // put and its system-log row is written, as the first run's would be.
    void Resume() override;
    // The pass-on where it is due: to a direct bank that sent the business
    // (and, where the steps say so, only the bank under test).
    void PassOnWhereDue(int nRecvIndirect);
    // A parameter of the receipt's date; a failed read is a database
    // failure of this receipt (ERR_B).
    CString ReadParm(const char* szCode, const char* szFailText);
    void CheckReturnCode(const Msg& m) const;
    // The settled receipt goes on, as received, to the bank that started the
    // business. Its failure undoes nothing: one system-log row, committed
    // with the end of the receiver's handling.
    // The destination's row is read first: a read that fails is a database
    // failure of the receipt (CDBExcpPlus ERR_B_U__DB "查找接收行信息失败"),
    // not a missing bank; one that met a connection lost between units of
    // work is made again once the database answers.
    void PassOn(bool bFt);
    // The error receipt names the receipt's own date.
    void Answer(const CCommonExcp& e) override;
    void RecordAs(ERR_TYPE, QORSMSGIDX) override {}
    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return nullptr; }

    ReceiptSteps m_receiptSteps;
    Msg* m_pQOR = nullptr;
};

class CQOR009;
class CQOR099;
extern template class CReceiptDeal<CQOR009>;
extern template class CReceiptDeal<CQOR099>;
