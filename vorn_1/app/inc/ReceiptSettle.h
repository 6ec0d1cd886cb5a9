// How a business receipt settles the business it answers: one constant row
// per answered message type (table, key, state and answer columns, refusal
// texts), walked by one engine. The business receipt 009 settles the credit
// transfer 001, the credit remittance 007, the debit 002, the credit return
// 003 and the cheque fund hold 004 (kReceipt009Targets); the free-trade-zone
// receipt 099 settles its own types with a table of its own through the same
// engine (a TRANSCODE column in the key where its tables hold several types).
//
// The engine works in the caller's unit of work on the process-wide
// connection and never commits: the row it locks stays locked until the
// caller's commit or rollback.
//
//  1. the row read by its key for update (values bound): a failed read
//     CDBExcpPlus ERR_B (the read's result, szQueryFailText); no row --
//     or a row whose receiving bank is not the receipt's sender: only the
//     bank that received a business may settle it -- refusal 1099
//     "找不到对应的原交易记录";
//  2. a receipt of the previous work date: system parameter "019" read (a
//     failed read CDBExcpPlus ERR_B "获取上一工作日业务允许接收标志失败"), "1"
//     refusal 1099 "不允许接收上一工作日业务";
//  3. the state: the reversed state (where the row names one) refused with
//     its text, any state but "01" with szNotForwardedText;
//  4. an accept-only business refuses any return code but "0000" ("1099"
//     "贷记退汇不能拒绝");
//  5. one update of the locked row: the receiving sequence, the session
//     (where the table keeps one), ERRCODE, ERRDESC, the state ("00" for
//     "0000", else "11") and, where the row says so, PDTIME and ANSTIME to
//     the database's time. A failed update rolls the unit of work back and
//     raises CDBExcpPlus ERR_B with the update's result and szUpdFailText.
// Refusals are CTranExcpPlus of kind ERR_B_I__VFY; nothing is written before
// step 5.
#pragma once

#include <cstddef>

#include "cstring.h"

struct SettleTarget {
    const char* szOldType;          // 02B: "001"
    const char* szTable;            // "CREDITINFO"
    // The key: the receipt's WD0, RBN (the business's sender) and OLZ.
    const char* szDateCol;          // "SUBDATE"
    const char* szSenderCol;        // "SNODENO"
    const char* szSeqCol;           // "SNDEQ"
    const char* szTransCode;        // a further key TRANSCODE = this; null: none
    const char* szReceiverCol;      // must hold the receipt's SBN: "RNODENO"
    const char* szStateCol;         // "PROCSTATE"
    const char* szRecvSeqCol;       // takes the receipt's CLZ: "REVEQ"
    const char* szSessionCol;       // takes the session: "DNETNO"; null: none
    bool bStampTimes;               // PDTIME and ANSTIME to the database's time
    bool bAcceptOnly;               // only "0000" may settle it
    const char* szReversedState;    // a state refused with its own text; null: none
    const char* szReversedText;
    const char* szNotForwardedText; // any other state but "01"
    const char* szQueryFailText;    // "打开游标失败"
    const char* szUpdFailText;      // "更新贷记表失败"
};

// The receipt's fields the engine uses.
struct SettleReceipt {
    CString strWorkDateB;  // WD0: the business's date
    CString strSender;     // SBN: the bank that received the business
    CString strRecvBank;   // RBN: the bank that sent it
    CString strSeqNo;      // CLZ: the receipt's own sequence
    CString strSrcSeqNo;   // OLZ: the business's sequence
    CString strRstCode;    // C42
    CString strRemark;     // 72A
};

// The row of an answered type in a table of nRows rows, or null.
const SettleTarget* FindSettleTarget(const SettleTarget* pTable, size_t nRows, const CString& strOldType);

// The business receipt 009's answered types.
extern const SettleTarget kReceipt009Targets[];
extern const size_t kReceipt009TargetCount;

// Steps 1 to 5 above. bCurrentDate: WD0 is the current work date; nNetNo
// the session the answer counts in.
void SettleAnsweredBusiness(const SettleTarget& target, const SettleReceipt& receipt, bool bCurrentDate,
                            int nNetNo);
