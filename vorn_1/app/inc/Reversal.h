// CReversalDeal: the shared frame of the debit reversals -- the reversal of a
// debit (006: DEBITINFO, recorded in CCANDET, receipts 009) and of a
// free-trade-zone debit (016: FTDEBITINFO, FTCCANDET, receipts 099). One
// frame on the transaction-library family (one CTransLibPlus per message
// reads, checks, forwards and answers; failures are its trace lines, no
// system-log rows); the two types differ only by their ReversalRules.
//
// The road: parse; the session; the work date and the system state; the
// bank checks (006: check flag "1" and the sender the bank under test; 016:
// either); the debit read by its key (ORB as its sender) and locked; the
// reversal matched against it (below); the reversal row "00" and the
// debit's "12" written in one unit under the lock and committed together;
// the forward to the payer bank (log-only; 016 not for the bank under
// test's own reversals); the receipt "0005" "冲正成功". The receiver's
// handling (Outbox.h) commits with the two rows, so the forward and the
// receipt go through the outbox and a kill after that commit is finished by
// the next receiver (Resume).
//
// The match, in this order (first failure raises; the error index names it):
//   no row                                  ERR_DEBITINFO_NOT_FOUND  ERR_B_I__DB
//   the read fails                          ERR_DB_OPEN_CURSOR       ERR_B_I__DB
//   the sender is not the bank that sent the debit (SBN = ORB = the row's
//   SNODENO) or not the header's source     ERR_MATCH_RECVER_BNKNO
//   02B is not the debit's type             ERR_MATCH_QORCODE
//   state "00" / "11" / not "01"            ERR_SRCSTAT_IS_SUC / _FAILED / ERR_MATCH_PROCSTAT
//   PAYERACC, PAYERNAME, PAYEROPENBKCODE    ERR_MATCH_PAYER_ACCT / _NAME / _ACBNK
//   RNODENO is not OSB                      ERR_MATCH_PAYER_ACBNK
//   SNODENO, RECVACC, RECVNAME              ERR_MATCH_RECVER_BNKNO / _ACCT / _NAME
//   MONEY and 32A / 100 differ by 0.001     ERR_MATCH_MONEY
// the others of kind ERR_B_I__VFY. Only the debit's own sender may reverse
// it, and only toward the bank that received it.
//
// Failures: a refusal (ERR_B_I__VFY) or database failure of the checks
// (ERR_B_I__DB) is recorded as a reversal row "10" and answered "1008"
// "被拒绝--" / "1099" "数据库失败--" + the index's text (the exception's own
// text when it names no index); a duplicate reversal ("1001" "重票") and the
// other kinds of ERR_B are answered with their own code; a failed update of
// the debit rolls the whole unit back, records the reversal "10" and answers
// the failure's code.
#pragma once

#include "DealFrame.h"
#include "DealRegistry.h"
#include "ErrTbl.h"
#include "TransLibPlus.h"
#include "cstring.h"

class CBaseQOR;

// How one reversal type differs from the other.
struct ReversalRules {
    const char* szOldType;         // the reversed type: "002"
    const char* szDebitTable;      // "DEBITINFO"
    const char* szTable;           // the reversal rows: "CCANDET"
    bool bFt;                      // receipts 099; out-form '@' sends them on the free-trade-zone path
    bool bChecksForEither;         // bank checks when the flag is on OR the sender is the bank under test
    bool bForwardOwn;              // the bank under test's own reversals are forwarded too
    bool bPrintPayer;              // prints "apyacc = [%s],oldpay=[%s]\n" before the payer checks
    bool bTraceSteps;              // traces "qor1_ChkSysStat \n" at level 1 between the checks
    bool bUpdFailIndexed;          // a failed debit update raises ERR_DB_DEBITINFO_UPD (else the SQL state)
};

// The reversal's fields, taken from a CQOR006 or CQOR016.
struct ReversalFields {
    CString strSeqNo, strWorkDateB, strSender, strOldType, strOldWorkDate, strOldSeqNo, strOldPayerBank,
        strOldRecvBank, strOldRecvOpenBank, strOldRecvAcct, strOldRecvName, strOldPayerOpenBank, strOldPayerAcc,
        strOldPayerName, strAmount, strScrAddr, strDstAddr, strSendTime;
};

class CReversalDeal : public CDealFrame {
public:
    CReversalDeal(const DealHandler& handler, const ReversalRules& rules, const char* szMsg, MQAgent* pMQAgent);
    ~CReversalDeal() override;

protected:
    void Process() override;
    // A reversal a kill cut off after its rows' commit: the forward and the
    // receipt, as far as its first run had not committed them. A forward
    // committed whose put failed (outbox::Owed) is followed again:
    // it fails without a put and is logged, and the receipt follows.
    void Resume() override;
    bool Record(const CCommonExcp& e) override;
    void Answer(const CCommonExcp& e) override;
    void Update(const CCommonExcp& e) override;
    CTransLibPlus* Lib() override { return &m_lib; }

private:
    template <class T> void Take(T* pMsg);
    void ParseReversal();
    void CheckBanks();
    void VerifyBusi();
    // The reversal row by kind (ERR_I__SUC "00" "0005" "冲正成功",
    // ERR_B_I__VFY "10" "1008", ERR_B_I__DB "10" "1099"); commits unless
    // bCommit is false. Returns 0 or an error index; with bRaise a failure
    // raises (ERR_DUP of kind ERR_B__DUP, ERR_DB_CCANDET_INS of kind ERR_B).
    QORSMSGIDX InsertIntoCcandet(ERR_TYPE type, QORSMSGIDX erridx, const CString& strReason, bool bRaise,
                                 bool bCommit);
    void MarkReversed();
    void SendReceipt(const CString& strCode, const CString& strText);

    const ReversalRules& m_rules;
    CString m_strSource; // "SS0006", in the record step's debug line
    CTransLibPlus m_lib;
    CBaseQOR* m_pMsgIn;
    ReversalFields m_f;
    bool m_bParsed;
    CString m_strErrCode;
    CString m_strErrDesc;
    CString m_strNetNo;
    CString m_strSimuBank;
    CString m_strCheckFlag;
};
