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
//  3. where the row says so, its TRANSCODE must be the answered type;
//  4. the state: the reversed state (where the row names one) refused with
//     its text, any state but "01" (or the review state, where the row has
//     one) with szNotForwardedText; "0009" only from "01";
//  5. an accept-only business refuses any return code but "0000"
//     (szAcceptOnlyText);
//  6. one update of the locked row: the receiving sequence, the session
//     (where the table keeps one; 0 for "0009"), ERRCODE, ERRDESC (null for
//     "0000" / "0009" where the row says so), the state ("00" for "0000",
//     the review state for "0009", else "11") and, where the row says so,
//     PDTIME and ANSTIME to the database's time. A failed update rolls the unit of work back and
//     raises CDBExcpPlus ERR_B with the update's result and szUpdFailText.
// Refusals are CTranExcpPlus of kind ERR_B_I__VFY; nothing is written before
// step 6.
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
    // ---- what only the free-trade-zone receipt 099 asks (off for 009) ----
    // The row's TRANSCODE must be the answered type: else ERR_MATCH_QORCODE
    // ("1099" "原交易QOR编码不正确, 匹配审核失败"), after the previous-date
    // test.
    bool bMatchTransCode = false;
    // The receiving bank's "received, under review" state ("09"): the
    // return code "0009" moves a business from "01" to it (session 0, no
    // code or text), a business in it may still be settled, and "0009" for
    // a business not in "01" is refused with szReviewText.
    const char* szReviewState = nullptr;
    const char* szReviewText = nullptr;
    // The refusal of an accept-only business answered otherwise than "0000".
    const char* szAcceptOnlyText = "贷记退汇不能拒绝";
    // "0000" and "0009" leave ERRCODE and ERRDESC null (a bank's "8" code
    // writes its code and remark).
    bool bClearErrOnSuccess = false;
    // The selection traced at level 1 ("sql \t%s\n"), then the row's PDTIME
    // and ASKTIME ("%s,%s\n").
    bool bTraceSelection = false;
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
    CString strSrcQORCode; // 02B: the answered type (for bMatchTransCode)
};

// The row of an answered type in a table of nRows rows, or null.
const SettleTarget* FindSettleTarget(const SettleTarget* pTable, size_t nRows, const CString& strOldType);

// The business receipt 009's answered types.
extern const SettleTarget kReceipt009Targets[];
extern const size_t kReceipt009TargetCount;
// The free-trade-zone receipt 099's: the credits and remittances (011 017
// 031 037), the debits (012 022) and the credit returns (013 033), each
// matched by its TRANSCODE, "09" a state of review for the first two.
extern const SettleTarget kReceipt099Targets[];
extern const size_t kReceipt099TargetCount;

// Steps 1 to 5 above. bCurrentDate: WD0 is the current work date; nNetNo
// the session the answer counts in.
void SettleAnsweredBusiness(const SettleTarget& target, const SettleReceipt& receipt, bool bCurrentDate,
                            int nNetNo);
