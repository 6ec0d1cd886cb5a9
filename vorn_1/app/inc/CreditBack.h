// The credit returns: the return of a credit transfer or remittance (003,
// table CREDITBACKINFO) and of a free-trade-zone credit or remittance (013,
// table FTCREDITBACKINFO).
//
// CCreditBackDeal is the shared frame of both handlers: a CDealFrame of the
// transaction-library family (one CTransLibPlus per message does the reads,
// checks, receipts and the forward; failures are traced through its
// WriteLog, no system-log rows), with the steps the two share: the
// duplicate-safe recording, the receipt, the forward to the bank under test
// and the answer in the receiving bank's place, and the frame's actions
// (record a refused or failed return, answer the sender, mark a return whose
// forward failed). Each handler's file holds its order of steps, its match
// against the returned credit (ChkMatchBusi) and its signature trace.
//
// The return row is committed as soon as it is recorded, before any message
// leaves; every other state change commits or rolls back at once.
#pragma once

#include <memory>

#include "DealFrame.h"
#include "ErrTbl.h"
#include "ServiceDeal.h"
#include "TransLibPlus.h"
#include "cstring.h"
#include "zub.h"

class CBaseQOR;
class CQOR003;
class CQOR013;

// The return must match the credit it returns (read, never changed): a
// CREDITINFO row for an old type "001", CREDITREMITINFO for "007"
// (FTCREDITREMITINFO for "011" or "017", whose TRANSCODE must be that type),
// keyed by the old work date, the return's receiving bank and the old
// sequence number; its receiver must be the returning bank, its state "00",
// and payer account and name, amount (within 0.001) and currency those of
// the return. The first mismatch raises CTranExcpPlus (ERR_B_I__VFY) with the
// index that names it; a failed read CDBExcpPlus ERR_DB_CREDITINFO_QUE.
void ChkMatchBusi(CQOR003* pQOR003);
void ChkMatchBusi(CQOR013* pQOR013);

// Records a return: ERR_I__SUC accepted ("01", after the test that no earlier
// return of the same credit stands in a state other than "10" or "11":
// CTranExcpPlus ERR_CREDITBACK_DUP of kind ERR_B; a failed test
// CDBExcpPlus ERR_DB_OPEN_CURSOR), ERR_B_I__VFY refused ("10", "1008",
// "被拒绝--" + the text of erridx, or strErrDesc when erridx is 0),
// ERR_B_I__DB failed ("11", "1099", "数据库失败--" + the same). Sets the
// receipt's code and text, writes the row and commits it. A duplicate key or
// another failed insert is rolled back and raised (ERR_DUP of kind
// ERR_B__DUP, ERR_DB_CREDITBACKINFO_INS of kind ERR_B) for an accepted
// return, only logged through tlp otherwise. Any other type prints the debug
// lines and records nothing. Reading the work date may raise for any type.
void InsertIntoCredictBackInfo(ERR_TYPE type, QORSMSGIDX erridx, CQOR003* pQOR003, CString& strErrCode,
                               CString& strErrDesc, CString& strNetNo, CTransLibPlus& tlp, char* szDestMac);
void InsertIntoCredictBackInfo(ERR_TYPE type, QORSMSGIDX erridx, CQOR013* pQOR013, CString& strErrCode,
                               CString& strErrDesc, CString& strNetNo, CTransLibPlus& tlp, char* szDestMac);

// For ERR_B_U__SND: the receipt becomes "1099" "发送失败" and the return
// row's PROCSTATE "11" (committed); 0, or ERR_DB_CREDITBACKINFO_UPD after a
// rollback when the update failed. Any other type prints the debug lines and
// returns ERR_UNKOWN_ERRCODE.
QORSMSGIDX UpdateCreditBackInfo(ERR_TYPE type, CQOR003* pQOR003, CString& strErrCode, CString& strErrDesc,
                                CTransLibPlus& tlp);
QORSMSGIDX UpdateCreditBackInfo(ERR_TYPE type, CQOR013* pQOR013, CString& strErrCode, CString& strErrDesc,
                                CTransLibPlus& tlp);

// How one return type's frame differs from the other.
struct CreditBackSpec {
    const char* szType;     // "003"
    const char* szHandler;  // "DealSS0003"
    const char* szSource;   // "SS0003"
    const char* szTable;    // the return table
    bool bFt;               // receipts 099; 2 s before an automatic answer
    bool bTraceCaught;      // traces a caught business failure first
};

class CCreditBackDeal : public CDealFrame {
protected:
    CCreditBackDeal(const CreditBackSpec& spec, const char* szMsg, MQAgent* pMQAgent);
    ~CCreditBackDeal() override;

    // Parses through the library into a T ("1501" ERR_MSG_TRANSFORM for
    // another class) and keeps the fields the shared steps use.
    template <class T> T* Parse()
    {
        T* pTyped = ParseTyped<T>(m_lib, m_pMsgIn, m_szMsg);
        m_pScrAddr = &pTyped->m_strScrAddr;
        m_pSeqNo = &pTyped->m_strSeqNO;
        m_pWorkDateB = &pTyped->m_strWorkDateB;
        m_pSender = &pTyped->m_strSenderCode;
        return pTyped;
    }
    // The bank, address and privilege checks of both sides, keeping the MAC
    // types and main key indexes they return.
    void CheckBanks(CString& strSender, CString& strScrAddr, CString& strRecv, CString& strDstAddr,
                    CString& strType);
    bool SignatureOn();
    // The first field checks: the amount in currency units must not be
    // negative ("1008" "[%s]金额非法(金额必须大于等于零)", no index) and the
    // returned credit's work date must not be the return's
    // (ERR_CREDITBACK_WORKDATE_INVL); both ERR_B_I__VFY.
    static void CheckAmountAndDate(const CString& strAmount, const CString& strOldWorkDate,
                                   const CString& strWorkDateB);
    // The accepted return: recorded (committed), the receipt, then the
    // forward to the bank under test when strRecvBank is that bank, else the
    // answer in the receiving bank's place (traced with szAnswerTrace).
    void AcceptReturn(const CString& strRecvBank, const char* szAnswerTrace);
    // The receipt (009 or 099) to the sender; relay 1 in the receiving
    // bank's name.
    void SendReceipt(const CString& strCode, const CString& strText, int nRelay);
    // The answer in the receiving bank's place: nothing unless AUTOREPLY_SET
    // says exactly "Y"; then the return row's state, code, text, DNETNO and
    // ANSTIME (committed, or rolled back when the update fails) and the
    // second receipt.
    void AnswerInPlace(const char* szTrace);

    bool Record(const CCommonExcp& e) override;
    void Answer(const CCommonExcp& e) override;
    void Update(const CCommonExcp& e) override;
    CTransLibPlus* Lib() override { return &m_lib; }
    // "catch exception-type[%d]-code[%s]-desc[%s]\n" at level 0 when the
    // spec asks for it.
    void Caught(const CCommonExcp& e) override;
    // A credit already returned (ERR_CREDITBACK_DUP) is a general entry.
    bool LogsAsGeneral(const CCommonExcp& e) const override;
    virtual void RecordAs(ERR_TYPE type, QORSMSGIDX erridx) = 0;
    virtual QORSMSGIDX MarkNotSent(ERR_TYPE type) = 0;
    virtual std::unique_ptr<zub::db::EntityBase> FreshRow() = 0;

    const CreditBackSpec& m_spec;
    CTransLibPlus m_lib;
    CBaseQOR* m_pMsgIn;
    CString m_strErrCode;
    CString m_strErrDesc;
    CString m_strNetNo;
    CString m_strSimuBank;
    CString m_strCheckFlag;
    int m_nSrcMacType, m_nSrcMainIdx, m_nDstMacType, m_nDstMainIdx;

    const CString* m_pScrAddr;
    const CString* m_pSeqNo;
    const CString* m_pWorkDateB;
    const CString* m_pSender;
};
