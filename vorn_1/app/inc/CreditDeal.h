// CCreditDeal: the shared frame of the credit handlers that work without a
// transaction-library object -- the credit transfer (001), the credit
// remittance (007), the free-trade-zone credit (011) and the free-trade-zone
// credit remittance (017).
//
// It is a CDealFrame (the reaction by error kind) that adds the steps these
// handlers share: the reads of the netting session and the work date, the
// parse with its format-error notice 209, the work-date check, the field
// checks of amounts, currencies, banks and privileges, the receipts, the
// answer in the receiving bank's place from the automatic-reply table and the
// forward to the receiving bank, and the frame's actions for a failure:
// record the refused or failed business (Record), answer the sender
// (Answer), mark a business whose forward failed (MarkNotSent). A handler's
// own file holds its order of steps, its check table and its signature
// trace, and names its type's differences in a CreditDealSpec.
//
// The handler owns the parsed message (deleted with the frame) and works on
// the process-wide database connection, whose unit of work it ends itself.
// Refusals are CTranExcpPlus of kind ERR_B_I__VFY; the reads raise what their
// steps name; the senders of receipts and notices never raise.
#pragma once

#include <functional>
#include <memory>

#include "BNKINFO.h"
#include "BoundSql.h"
#include "CommuNode.h"
#include "DealFrame.h"
#include "SYSPARM.h"
#include "SysRefDataSvr.h"
#include "cstring.h"

class CBaseQOR;

// How one credit type's frame differs from the others.
struct CreditDealSpec {
    const char* szType;         // "001"
    const char* szHandler;      // "DealSS0001", for the debug line
    const char* szSource;       // "SS0001"
    const char* szTable;        // the business table
    bool bFtReceipt;            // receipts are 099 (else 009)
    bool bKeyTransCode;         // the failed-send update also keys TRANSCODE
    const char* szUpdFailText;  // text of a failed state update's system-log row
    bool bAnswerAlwaysOk;       // an automatic answer sets "00" whatever its code
    int nAnswerWait;            // seconds to wait before an automatic answer
    int nAnswerTraceLevel;      // level of the answer's "update Sql" trace (-1: none)
    int nSendFailTraceLevel;    // level of the failed-send update's trace (-1: none)
    bool bRollbackFailedUpdate; // a failed state update rolls the unit of work back
};

class CCreditDeal : public CDealFrame {
protected:
    CCreditDeal(const CreditDealSpec& spec, const char* szMsg, MQAgent* pMQAgent);
    ~CCreditDeal() override;

    // ---- the road ----

    // A system parameter by its row; any result but found raises CDBExcpPlus
    // of kind ERR_FATAL, code "%04d" of the result and szFailText.
    CString ReadParmOrFatal(const char* szCode, const char* szFailText);
    // The first reads of every credit handler: the netting session ("004",
    // "获取当前场次序号失败") into m_strNetNo, then the work date ("010",
    // "获取当前工作日期失败") into m_strWorkDate.
    void ReadSessionAndWorkDate();
    // Parses the text into a T. No object: CMsgExcpPlus "1501"
    // "报文解析出现严重错误". Parsed with errors: the notice 209 to its source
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
        m_pType = &pTyped->m_strQORCode;
        m_pScrAddr = &pTyped->m_strScrAddr;
        m_pDstAddr = &pTyped->m_strDstAddr;
        m_pWorkDateB = &pTyped->m_strWorkDateB;
        m_pSender = &pTyped->m_strSenderCode;
        m_pSeqNo = &pTyped->m_strSeqNO;
        m_pRecvBank = &pTyped->m_strRecvBnkCode;
        SetLogKeys(m_pScrAddr, m_pSeqNo);
        return pTyped;
    }
    // The message's work date must be the centre's: refusal "1002"
    // "工作日期不一致--[msg=%s][sysparm=%s]".
    void CheckWorkDate();
    // Reads "903" (the bank under test) and "222" (the check flag).
    void ReadSimuBankAndCheckFlag();

    // ---- checks ----

    static void Refuse(const char* szCode, const CString& strText);
    // The amount in currency units must not be negative: "1008"
    // "[%s]金额非法(金额必须大于等于零)".
    static void CheckAmount(const CString& strAmount);
    // Refusal "1016" "货币符号非法" (ERR_CURR_SYMBOL) unless equal.
    static void CheckCurrency(const CString& strCurrency, const CString& strExpected);
    // The sending bank: in BNKINFO ("1099" "找不到发起行的信息"; a failed read
    // CDBExcpPlus ERR_B_I__DB "%04d" "查找发起行信息失败"), in force ("1099"
    // "发起行未生效"), logged in ("1041" "发起行未登录"), the header's source
    // address ("1099" "发起行与源地址不一致"). bPrintKey prints the key first.
    // Returns its MACTYPE as a number.
    int CheckSendingBank(const CString& strBank, bool bPrintKey);
    // The receiving bank: in BNKINFO ("找不到接收行的信息" / "查找接收行信息失败"),
    // then szTraceAfterRead at level 1 when given, *pCommType 1 when it is no
    // direct bank (BNKTYPE not "0"), in force ("1099" "接收行未生效"), logged
    // in when bLogin ("1044" "接收行未登录"), the header's destination
    // ("1099" "接收行与目的地址不一致"). Returns its MACTYPE as a number.
    int CheckReceivingBank(const CString& strBank, bool bLogin, const char* szTraceAfterRead = nullptr,
                           int* pCommType = nullptr);
    // BNKTRANS (bank, code) must exist with AVAILTAG "0": else "1217"
    // "发起清算行不允许发起该业务" (sending) or "1218" "接收清算行不允许接收该业务";
    // a failed read CDBExcpPlus ERR_B_I__DB "%04d" "查询商行业务权限表失败".
    static void CheckPrivilege(const CString& strBank, const CString& strCode, bool bSending);
    // The signature switch of the shared configuration; off when the
    // configuration memory could not be attached.
    bool SignatureOn() const;

    // ---- answering ----

    // The business receipt (009 or 099) to the sender with this code and
    // text; relay 1 speaks in the receiving bank's name.
    void SendReceipt(const CString& strCode, const CString& strText, int nRelay);
    // The answer in the receiving bank's place from AUTOREPLY_SET: nothing
    // unless its flag is exactly "Y"; then (after the handler's wait) the session
    // read again (ERR_FATAL "获取当前场次序号失败"), the row's state, code,
    // text, DNETNO and ANSTIME updated with bound values, and the second
    // receipt with the table's code and text.
    void AnswerInPlace();
    // The message to the receiving bank's queue (InitFt with bFt).
    void Forward(bool bFt);
    // Runs step with the forward's guard: a failure of the root family
    // becomes CTranExcpPlus "1099" "转发报文至接收行出错" (ERR_B_U__SND), any
    // other "9999" "捕捉到未知异常" (ERR_FATAL).
    static void Guarded(const std::function<void()>& step);
    static void Commit();

    // ---- the frame's actions ----

    bool Record(const CCommonExcp& e) override;
    void Answer(const CCommonExcp& e) override;
    void MarkNotSent(const CCommonExcp& e) override;
    // The handler's recorder with this kind.
    virtual void RecordAs(ERR_TYPE type) = 0;
    // A fresh row object of the business table, for the state updates.
    virtual std::unique_ptr<zub::db::EntityBase> FreshRow() = 0;

    const CreditDealSpec& m_spec;
    CBaseQOR* m_pMsgIn;
    CString m_strNetNo;
    CString m_strErrCode;
    CString m_strErrDesc;
    CString m_strSimuBank;
    CString m_strCheckFlag;
    CSYSPARM m_parm;
    CBNKINFO m_bank;
    CCommuNode m_node;
    SysRefDataSvr m_sysRef;

    // The parsed message's fields the shared steps use (null until parsed).
    const CString* m_pType;
    const CString* m_pScrAddr;
    const CString* m_pDstAddr;
    const CString* m_pWorkDateB;
    const CString* m_pSender;
    const CString* m_pSeqNo;
    const CString* m_pRecvBank;

    // Parse without the typed fields: a type whose members are named
    // otherwise (the cheque fund hold) takes its fields itself.
    CBaseQOR* ParseText(int nTypeNo, bool bOwnOutForm);

private:
    // Runs a state update of the business row; a failure is logged (and
    // rolled back where the handler's step order says so). 0 or -1.
    int UpdateRow(const std::string& strSet, const std::vector<SqlBind>& setBinds, bool bKeyTransCode,
                  int nTraceLevel, const CString& strLogWorkDate);
};
