// CCreditDeal: the shared frame of the credit handlers that work without a
// transaction-library object -- the credit transfer (001), the credit
// remittance (007), the free-trade-zone credit (011) and the free-trade-zone
// credit remittance (017).
//
// It is a CCreditFrame (CreditFrame.h: the reaction by error kind, the
// receipts, the automatic answer, the R and A actions) that adds the steps
// these handlers share: the reads of the netting session and the work date,
// the parse with its format-error notice 209, the work-date check, the field
// checks of currencies, banks and privileges, the forward to the receiving
// bank, and the action F for a failed forward: mark the business as not
// sent (MarkNotSent). A handler's own file holds its order of steps, its
// check table and its signature trace, and names its type's differences in
// a CreditDealSteps.
//
// The handler owns the parsed message (deleted with the frame) and works on
// the process-wide database connection, whose unit of work it ends itself.
// Refusals are CTranExcpPlus of kind ERR_B_I__VFY; the reads raise what their
// steps name; the senders of receipts and notices never raise.
#pragma once

#include <functional>
#include <memory>

#include "BNKINFO.h"
#include "CommuNode.h"
#include "CreditFrame.h"
#include "SYSPARM.h"
#include "cstring.h"

// How one credit type's frame differs from the others.
struct CreditDealSteps {
    CreditSteps credit;                 // the shared steps' settings
    bool bKeyTransCode = false;         // the failed-send update also keys TRANSCODE
    const char* szUpdFailText = "";     // text of a failed state update's system-log row
    int nAnswerTraceLevel = -1;         // level of the answer's "update Sql" trace (-1: none)
    bool bRollbackFailedUpdate = false; // a failed state update rolls the unit of work back
    // How a failed read of the bank or privilege tables fails: its kind and
    // the privilege read's text (the business receipt's differ).
    ERR_TYPE checkDbKind = ERR_B_I__DB;
    const char* szPrivReadFailText = "查询商行业务权限表失败";
};

class CCreditDeal : public CCreditFrame {
protected:
    CCreditDeal(const DealHandler& handler, const CreditDealSteps& steps, const char* szMsg, MQAgent* pMQAgent);

    // ---- the road ----

    // A system parameter by its row; any result but found raises CDBExcpPlus
    // of kind ERR_FATAL, code "%04d" of the result and szFailText.
    CString ReadParmOrFatal(const char* szCode, const char* szFailText);
    // The first reads of every credit handler: the netting session ("004",
    // "获取当前场次序号失败") into m_strNetNo, then the work date ("010",
    // "获取当前工作日期失败") into m_strWorkDate.
    void ReadSessionAndWorkDate();
    // Parses the text into a T. No object: CMsgExcpPlus "1501"
    // "报文解析出现严重错误", after the notice 209 to the sender when the
    // text begins with a whole header that names one (CBaseQOR::ReadHeader;
    // the notice and the rows as below, the header's type and out-form in
    // the object's place). Parsed with errors: the notice 209 to its source
    // address (type number nTypeNo, or the object's own type when negative;
    // out-form '0', or the object's own with bOwnOutForm), then CMsgExcpPlus
    // "1501" with the codec's text. Another class: "1501" "报文转换出错".
    // The object is the frame's in every case; from here on the system-log
    // rows name its source address and sequence number.
    template <class T> T* Parse(int nTypeNo, bool bOwnOutForm)
    {
        CBaseQOR* pMsg = ParseText(nTypeNo, bOwnOutForm);
        T* pTyped = dynamic_cast<T*>(pMsg);
        if (pTyped == nullptr)
            throw CMsgExcpPlus("1501", "报文转换出错");
        KeepFields(*pTyped);
        m_pType = &pTyped->m_strQORCode;
        m_pDstAddr = &pTyped->m_strDstAddr;
        m_pRecvBank = &pTyped->m_strRecvBnkCode;
        return pTyped;
    }
    // The message's work date must be the centre's: refusal "1002"
    // "工作日期不一致--[msg=%s][sysparm=%s]".
    void CheckWorkDate();
    // Reads "903" (the bank under test) and "222" (the check flag).
    void ReadSimuBankAndCheckFlag();

    // ---- checks ----

    static void Refuse(const char* szCode, const CString& strText);
    // Refusal "1016" "货币符号非法" (ERR_CURR_SYMBOL) unless equal.
    static void CheckCurrency(const CString& strCurrency, const CString& strExpected);
    // The cross-border credits' parties: the charge bearer exactly "OUR",
    // "BEN" or "SHA" ("1099" "费用承担方式不存在"), and the payer's and the
    // payee's account bank each named by code or name ("1099"
    // "付款人开户行机构号和付款人开户行名称不能同时为空", "1099"
    // "收款人开户行机构号和收款人开户行名称不能同时为空").
    static void CheckChargeAndBanks(const CString& strChargeBearer, const CString& strPayerBankCode,
                                    const CString& strPayerBankName, const CString& strPayeeBankCode,
                                    const CString& strPayeeBankName);
    // The sending bank: in BNKINFO ("1099" "找不到发起行的信息"; a failed read
    // CDBExcpPlus ERR_B_I__DB "%04d" "查找发起行信息失败"), in force ("1099"
    // "发起行未生效"), logged in ("1041" "发起行未登录"), the header's source
    // address ("1099" "发起行与源地址不一致"). bPrintKey prints the key first.
    // Returns its MACTYPE as a number.
    int CheckSendingBank(const CString& strBank, bool bPrintKey);
    // The receiving bank: in BNKINFO ("找不到接收行的信息" / "查找接收行信息失败"),
    // then szTraceAfterRead at level 1 when given, *pCommType 1 when it is no
    // direct bank (BNKTYPE not "0"), the type's own test of the row
    // (CheckReceiverRow), in force ("1099" "接收行未生效"), logged
    // in when bLogin ("1044" "接收行未登录"), the header's destination
    // ("1099" "接收行与目的地址不一致"). Returns its MACTYPE as a number.
    int CheckReceivingBank(const CString& strBank, bool bLogin, const char* szTraceAfterRead = nullptr,
                           int* pCommType = nullptr);
    // A type's test of the receiving bank's row, before its state, login
    // and address are tested; none by default.
    virtual void CheckReceiverRow(const CBNKINFO&) {}
    // What the checks of a bank read of its row, and all they read: its
    // kind, its states, its zone and its MAC type (a name or a note of the
    // bank is a person's, and no part of a check).
    inline static const entity::Columns kBankChecked{"BNKTYPE", "LOGINSTATUS", "BNKSTATUS", "ZIPCODE", "MACTYPE"};
    // BNKTRANS (bank, code) must exist with AVAILTAG "0": else "1217"
    // "发起清算行不允许发起该业务" (sending) or "1218" "接收清算行不允许接收该业务";
    // a failed read CDBExcpPlus "%04d" with the steps' kind and text
    // (ERR_B_I__DB "查询商行业务权限表失败"; the bank reads fail with that
    // kind too).
    void CheckPrivilege(const CString& strBank, const CString& strCode, bool bSending);

    // ---- answering ----

    // The answer in the receiving bank's place (CCreditFrame::AnswerInPlace)
    // for the message's own type, traced "into simu module:get
    // AutoReplyCode.\n". A failed update writes a system-log row with the
    // steps' text (after a rollback where the steps say so); the commit is
    // the road's.
    void AnswerInPlace();
    // The message to the receiving bank's queue (InitFt with bFt).
    void Forward(bool bFt);
    // Runs step with the forward's guard: a failure of the root family
    // becomes CTranExcpPlus "1099" "转发报文至接收行出错" (ERR_B_U__SND), any
    // other "9999" "捕捉到未知异常" (ERR_FATAL).
    static void Guarded(const std::function<void()>& step);
    static void Commit();

    // The free-trade-zone credits (011 017 031 037) answer or forward first
    // and acknowledge with the 099 after the commit, so their business row
    // commits with the first message's outbox row (the handling opened in
    // its unit of work). The resume (DEAL_RESUMER) of one a kill cut off
    // after that commit: the answer or forward (answerOrForward, at most one
    // message) unless it is among the sends its first run committed
    // (outbox::SentBefore) -- a forward is always the first of them, an
    // answer in the receiving bank's place is when the row
    // (FTCREDITREMITINFO) bears the answer's time, its update committed with
    // it (a row the day end settled bears none) -- then
    // the commit and the acknowledgement with the received business's code
    // and text unless it was committed too. A forward committed whose put
    // failed (outbox::Owed) is followed again: it fails without a
    // put, and the reaction finishes the failure road (the row "11", the
    // failure receipt unless that road had committed it). With nothing
    // committed after the row, and on that failure road, the row must still
    // stand as recorded (StandsAccepted): one that moved on meanwhile is left
    // as it stands and nothing more is sent. The message is parsed and the
    // fields the sends need are read already.
    void ResumeAnswerFirst(bool bForwards, const std::function<void()>& answerOrForward);

    // ---- the frame's actions ----

    // F: the receipt's code and text taken, then the business row marked
    // not sent (state "11", "1099", "发送失败"; TRANSCODE keyed too where
    // the steps say so) if it still stands as recorded: one that moved on
    // meanwhile is traced and left as it is. A failure is logged as for the
    // answer's update.
    void MarkNotSent(const CCommonExcp& e) override;
    // The failed-send update, before it runs (the handler's own trace).
    virtual void TraceNotSentUpdate(const SqlUpdate& upd) {}

    void SendBusiReceipt(const char* szType, const CString& strCode, const CString& strText,
                         int nRelay) override;
    void TraceAnswerUpdate(const SqlUpdate& upd) override;
    void AnswerUpdated(bool bDone) override;

    const CreditDealSteps& m_dealSteps;
    CSYSPARM m_parm;
    CBNKINFO m_bank;
    CCommuNode m_node;

    // The parsed message's fields only these steps use (null until parsed).
    const CString* m_pType;
    const CString* m_pDstAddr;
    const CString* m_pRecvBank;

    // Parse without the typed fields (Parse's steps but the class test): a
    // type whose members are named otherwise (the cheque fund hold 004)
    // keeps its fields itself.
    CBaseQOR* ParseText(int nTypeNo, bool bOwnOutForm);

private:
    // The sender a refused text's header names (no object to hold it).
    CString m_strHeaderSender;

    // A failed state update: rolled back where the steps say so, and a
    // system-log row with the steps' text dated strLogWorkDate.
    void UpdateFailed(const CString& strLogWorkDate);
};
