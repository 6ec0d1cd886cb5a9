// CCreditFrame: what every credit handler does alike, whether it works
// without a transaction-library object (CCreditDeal: 001, 007, 011, 017) or
// with one (CCreditBackDeal: 003, 013) -- the layer under both frames.
//
// It is a CDealFrame (the reaction by error kind) that adds:
// - the parsed message (owned, deleted with the frame) and the fields of it
//   the shared steps use, kept by KeepFields once the text is parsed;
// - the signature switch of the shared configuration and the signature
//   traces;
// - the refusal of a negative amount;
// - the business receipt, 009 or 099 by the handler's CreditSteps, sent by
//   the derived frame's own sender (SendBusiReceipt);
// - the answer in the receiving bank's place from AUTOREPLY_SET (read the
//   reply setting, update the business row, answer);
// - the frame's actions R and A: record the refused or failed business
//   (RecordAs) and answer the sender with the receipt.
//
// A derived frame adds its own road's steps and the actions its reaction
// row names beyond R and A (F: CCreditDeal::MarkNotSent, U:
// CCreditBackDeal::Update). A debit or service frame would sit beside these
// two on CDealFrame, or on this layer where it records a business row keyed
// like the credit tables.
#pragma once

#include <functional>
#include <memory>

#include "CreditValues.h"
#include "DealFrame.h"
#include "ErrTbl.h"
#include "SqlUpdate.h"
#include "TransLibPlus.h"
#include "cstring.h"
#include "zub.h"

class CBaseQOR;

// How one credit handler's shared steps differ from another's.
struct CreditSteps {
    const char* szTable = "";     // the business table
    bool bFtReceipt = false;      // receipts are 099 (else 009)
    int nAnswerWait = 0;          // seconds to wait before an automatic answer
    bool bAnswerAlwaysOk = false; // an automatic answer sets "00" whatever its code
    // The business row's columns the automatic answer and a failed forward
    // set (the cheque fund hold keeps its state in STATUS and no session).
    const char* szStateCol = "PROCSTATE";
    const char* szSessionCol = "DNETNO"; // null: no session column
    const char* szAnswerOtherState = "10"; // an answer with another code than "0000"
};

class CCreditFrame : public CDealFrame {
protected:
    CCreditFrame(const DealHandler& handler, const CreditSteps& steps, const char* szMsg, MQAgent* pMQAgent);
    ~CCreditFrame() override;

    // Keeps the parsed message's fields the shared steps use; from here on
    // the system-log rows name its source address and sequence number.
    template <class T> void KeepFields(T& msg)
    {
        m_pScrAddr = &msg.m_strScrAddr;
        m_pSeqNo = &msg.m_strSeqNO;
        m_pWorkDateB = &msg.m_strWorkDateB;
        m_pSender = &msg.m_strSenderCode;
        SetLogKeys(m_pScrAddr, m_pSeqNo);
    }

    // ---- signature ----

    // The signature switch of the shared configuration; off when the
    // configuration memory could not be attached.
    static bool SignatureOn();
    // The sender's signature state at level 9: "核押通过！" for MAC type 1,
    // nothing for 2, else "不进行核押(核签)！".
    static void TraceVerify(int nMacType);
    // The receiver's: "重新加押完成" for 1, nothing for 2, else
    // "不进行加押(加签)！".
    static void TraceSign(int nMacType);
    // Both, the sender's first.
    static void TraceSignatureState(int nSrcMacType, int nDstMacType)
    {
        TraceVerify(nSrcMacType);
        TraceSign(nDstMacType);
    }
    // The signature input at level 9: "Mac[%d][%s][%s][%d]\n" of the key
    // indexes, the sign string and the message's signature.
    static void TraceMac(int nSrcIdx, const CString& strSign, const CString& strSig, int nDstIdx);
    // The money of a sign string: currency and amount in currency units,
    // "%s%.2f".
    static CString SignMoney(const CString& strCurrency, const CString& strCents);
    // The sign string of a transfer, each part through MakeSignStr: work
    // date, sender, sequence number in 32 digits, payer account, receiving
    // bank, *pAfterRecvBank when given, payee account, money.
    template <class T> static CString TransferSignString(const T& m, const CString* pAfterRecvBank = nullptr)
    {
        return MakeSignStr(m.m_strWorkDateB) + MakeSignStr(m.m_strSenderCode) +
               MakeSignStr(ZeroPadded(m.m_strSeqNO, 32)) + MakeSignStr(m.m_strPayerAcc) +
               MakeSignStr(m.m_strRecvBnkCode) + (pAfterRecvBank ? MakeSignStr(*pAfterRecvBank) : CString()) +
               MakeSignStr(m.m_strRecvAcc) + MakeSignStr(SignMoney(m.m_strCurrencyType, m.m_strKKAmount));
    }

    // ---- checks ----

    // The amount in currency units must not be negative: refusal "1008"
    // "[%s]金额非法(金额必须大于等于零)" (ERR_B_I__VFY). A NaN is not below
    // zero and passes, as the comparison has it.
    static void CheckAmount(const CString& strAmount);
    // The body's banks must be the header's addresses: a forward goes to the
    // header's destination, so it may only reach the receiving bank the
    // routing chose. Refusals "1099" "发起行与源地址不一致" and "1099"
    // "接收行与目的地址不一致" (ERR_B_I__VFY). The field checks make the same
    // test among their bank checks; a handler calls this where they do not
    // run.
    static void CheckHeaderAddresses(const CString& strSender, const CString& strScrAddr, const CString& strRecv,
                                     const CString& strDstAddr);

    // ---- answering ----

    // The business receipt (009, or 099 by the steps) to the sender with
    // this code and text; relay 1 speaks in the receiving bank's name.
    void SendReceipt(const CString& strCode, const CString& strText, int nRelay);
    // The answer in the receiving bank's place: szTrace at level 9; nothing
    // more unless AUTOREPLY_SET's flag for strReplyType is exactly "Y"; then
    // (after the steps' wait) the session read again where the row keeps one
    // (CDBExcpPlus ERR_FATAL "获取当前场次序号失败"), the business row's state
    // ("00" for code "0000" or an always-ok answer, else the steps' other
    // state), ERRCODE, ERRDESC, the session and ANSTIME updated with bound
    // values (TraceAnswerUpdate, then AnswerUpdated with the outcome), and
    // the second receipt with the table's code and text. A failed update
    // undoes only itself and sends no answer: the business stays as it was
    // recorded, and nobody is told it was answered. A reply table that
    // cannot be read raises (getAutoReplyFlg); the reply setting, the
    // session and the update, when they meet a connection lost between
    // units of work, are made again once the database answers
    // (AwaitDatabaseAfterLoss), so the answer still comes.
    void AnswerInPlace(const char* szTrace, const CString& strReplyType);
    // The business row's key for an update (KeyCreditRow of the parsed
    // message; a table keyed otherwise overrides it).
    virtual void KeyRow(SqlUpdate& upd) const;

    // The resume (DEAL_RESUMER) of a handler whose accepted business row
    // was committed before its acknowledgement: the row stands recorded and
    // its checks passed, so only the sends its first run had not committed
    // follow (outbox::SentBefore) -- the acknowledgement with the received
    // business's code and text, drawn anew as it never left, then the
    // answer or the forward (answerOrForward, which sends at most one
    // message) -- and the commit. A forward committed whose put failed
    // (outbox::Owed) is followed again: it fails without a put, and
    // the reaction finishes the failure road, sending only what that road
    // had not committed. Either is done only while the row stands as its
    // recording left it (StandsAccepted): one that moved on meanwhile is
    // left as it stands, and nothing more is sent. The message is parsed
    // and the fields the sends need are read already.
    void ResumeAccepted(const std::function<void()>& answerOrForward);
    // Whether the business row still stands as its recording left it (the
    // received state): a resume sends what it still owes only then, and
    // the row stays locked until the handling's commit. A row that moved
    // on meanwhile (the day end settled it) is traced and left as it is.
    // A failed read raises CDBExcpPlus ERR_B_U__DB "查找业务记录失败".
    bool StandsAccepted();

    // ---- the frame's actions ----

    // R: the refused or failed business recorded with the exception's kind
    // and the index whose text it carries (ERR_NO_ERR when the exception
    // brought its own text). Nothing before the message is parsed.
    bool Record(const CCommonExcp& e) override;
    // A: the receipt with the exception's code and text.
    void Answer(const CCommonExcp& e) override;

    // ---- what a derived frame gives ----

    // Sends the receipt of type szType ("009" / "099").
    virtual void SendBusiReceipt(const char* szType, const CString& strCode, const CString& strText,
                                 int nRelay) = 0;
    // The automatic answer's update, before it runs.
    virtual void TraceAnswerUpdate(const SqlUpdate& upd) {}
    // After the automatic answer's update: bDone false when it failed.
    virtual void AnswerUpdated(bool bDone) = 0;
    // The handler's recorder with this kind (erridx as for Record).
    virtual void RecordAs(ERR_TYPE type, QORSMSGIDX erridx) = 0;
    // A fresh row object of the business table, for the state updates.
    virtual std::unique_ptr<zub::db::EntityBase> FreshRow() = 0;

    const CreditSteps& m_steps;
    CBaseQOR* m_pMsgIn;
    CString m_strErrCode;
    CString m_strErrDesc;
    CString m_strNetNo;
    CString m_strSimuBank;
    CString m_strCheckFlag;

    // The parsed message's fields (null until parsed).
    const CString* m_pScrAddr;
    const CString* m_pSeqNo;
    const CString* m_pWorkDateB;
    const CString* m_pSender;
};
