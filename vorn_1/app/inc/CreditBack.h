// The credit returns: the return of a credit transfer or remittance (003,
// table CREDITBACKINFO), of a free-trade-zone credit or remittance (013,
// table FTCREDITBACKINFO) and of a cross-border credit or re-remittance
// (033, FTCREDITBACKINFO).
//
// CCreditBackDeal is the shared frame of both handlers: a CCreditFrame
// (CreditFrame.h) of the transaction-library family (one CTransLibPlus per
// message does the reads, checks, receipts and the forward; failures are
// traced through its WriteLog, no system-log rows), with the steps the two
// share: the bank checks, the duplicate-safe recording, the forward to the
// bank under test or the answer in the receiving bank's place, the match
// against the returned credit, and the action U (mark a return whose
// forward failed). Each handler's file holds its order of steps and its
// signature trace.
//
// The return row is committed as soon as it is recorded, before any message
// leaves; every other state change commits or rolls back at once.
#pragma once

#include <memory>

#include "CreditFrame.h"
#include "ErrTbl.h"
#include "ServiceDeal.h"
#include "TransLibPlus.h"
#include "cstring.h"
#include "zub.h"

class CBaseQOR;
class CQOR003;
class CQOR013;
class CQOR033;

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
// The cross-border return (033) returns a 031 or 037 of FTCREDITREMITINFO:
// matched as above without the payer name, then the payer name against the
// credit's KJTRANSTYPELST row (none: CTranExcpPlus "1099"
// "无法Kjtranstypelst表中对应的明细", ERR_B_I__VFY; a failed read CDBExcpPlus
// "%04d" "查询Kjtranstypelst表失败", ERR_B_I__DB).
void ChkMatchBusi(CQOR033* pQOR033);

// The returned credit of a return, read into row by its key (the old work
// date, the return's receiving bank, the old sequence number); the read's
// result.
template <class Row, class Msg> int ReadReturnedCredit(Row& row, Msg& m)
{
    row.setPrimaryKey(static_cast<const char*>(m.m_strOldWorkDate), static_cast<const char*>(m.m_strRecvBnkCode),
                      static_cast<const char*>(m.m_strOldSeqNo));
    return row.findByPK();
}

// How the match shows the payer account it compares.
enum ReturnPayerShow {
    PAYER_PLAIN,   // compared as stored
    PAYER_TRIMMED, // trailing blanks cut, both printed "1[%s],2[%s]\n" on standard output
    PAYER_TRACED   // compared as stored, both traced at level 9
};

// The match of ChkMatchBusi against the returned credit's row of table Row:
// not found ERR_CREDITINFO_NOT_FOUND (ERR_B_I__VFY); a failed read is a
// database failure, never a refusal: CDBExcpPlus ERR_DB_CREDITINFO_QUE of
// kind ERR_B_I__DB; a row with a TRANSCODE must carry the return's old type
// (ERR_MATCH_QORCODE); then receiver, state, payer account, payer name
// (unless bMatchName is false), amount and currency in that order, each
// ERR_B_I__VFY.
template <class Row, class Msg> void MatchReturnedCredit(Msg& m, ReturnPayerShow show, bool bMatchName = true);

// Without the field checks a return is still refused when the credit it
// names was received by another bank: only the credit's receiver may return
// it (ERR_MATCH_PBNKNO, ERR_B_I__VFY). A credit the centre does not hold is
// left to the rest of the road.
template <class Row, class Msg> void CheckReturnerIsReceiver(Msg& m)
{
    Row credit;
    if (ReadReturnedCredit(credit, m) == zub::eSQLRtnOK &&
        credit.m_RNODENO.asString() != static_cast<const char*>(m.m_strSenderCode))
        throw CTranExcpPlus(ERR_MATCH_PBNKNO, ERR_B_I__VFY);
}

// Records a return: ERR_I__SUC accepted ("01", after the test that no earlier
// return of the same credit stands in a state other than "10" or "11":
// CTranExcpPlus ERR_CREDITBACK_DUP of kind ERR_B; a failed test
// CDBExcpPlus ERR_DB_OPEN_CURSOR), ERR_B_I__VFY refused ("10", "1008",
// "被拒绝--" + the text of erridx, or strErrDesc when erridx is 0),
// ERR_B_I__DB failed ("11", "1099", "数据库失败--" + the same). Sets the
// receipt's code and text, writes the row and commits it. A duplicate key or
// another failed insert is rolled back and raised (ERR_DUP of kind
// ERR_B__DUP, ERR_DB_CREDITBACKINFO_INS of kind ERR_B) for an accepted
// return, only logged through tlp otherwise. An accepted return opens the
// receiver's handling (Outbox.h) in the unit of work of its commit. Any other type prints the debug
// lines and records nothing. Reading the work date may raise for any type.
void InsertIntoCredictBackInfo(ERR_TYPE type, QORSMSGIDX erridx, CQOR003* pQOR003, CString& strErrCode,
                               CString& strErrDesc, CString& strNetNo, CTransLibPlus& tlp, char* szDestMac);
void InsertIntoCredictBackInfo(ERR_TYPE type, QORSMSGIDX erridx, CQOR013* pQOR013, CString& strErrCode,
                               CString& strErrDesc, CString& strNetNo, CTransLibPlus& tlp, char* szDestMac);
void InsertIntoCredictBackInfo(ERR_TYPE type, QORSMSGIDX erridx, CQOR033* pQOR033, CString& strErrCode,
                               CString& strErrDesc, CString& strNetNo, CTransLibPlus& tlp, char* szDestMac);

// For ERR_B_U__SND: the receipt becomes "1099" "发送失败" and the return
// row's PROCSTATE "11" where it still stands as recorded ("01"; one settled
// meanwhile keeps its state), left to commit with the failure receipt that
// announces it; 0, or ERR_DB_CREDITBACKINFO_UPD after a rollback when the
// update failed. Any other type prints the debug lines and
// returns ERR_UNKOWN_ERRCODE.
QORSMSGIDX UpdateCreditBackInfo(ERR_TYPE type, CQOR003* pQOR003, CString& strErrCode, CString& strErrDesc,
                                CTransLibPlus& tlp);
QORSMSGIDX UpdateCreditBackInfo(ERR_TYPE type, CQOR013* pQOR013, CString& strErrCode, CString& strErrDesc,
                                CTransLibPlus& tlp);
QORSMSGIDX UpdateCreditBackInfo(ERR_TYPE type, CQOR033* pQOR033, CString& strErrCode, CString& strErrDesc,
                                CTransLibPlus& tlp);

class CCreditBackDeal : public CCreditFrame {
protected:
    // The steps name the return table; the free-trade-zone return has
    // receipts 099 and waits 2 s before an automatic answer.
    CCreditBackDeal(const DealHandler& handler, const CreditSteps& steps, const char* szMsg, MQAgent* pMQAgent);

    // Parses through the library into a T ("1501" ERR_MSG_TRANSFORM for
    // another class) and keeps the fields the shared steps use.
    template <class T> T* Parse()
    {
        T* pTyped = ParseTyped<T>(m_lib, m_pMsgIn, m_szMsg);
        KeepFields(*pTyped);
        return pTyped;
    }
    // The bank, address and privilege checks of both sides, keeping the MAC
    // types and main key indexes they return.
    void CheckBanks(CString& strSender, CString& strScrAddr, CString& strRecv, CString& strDstAddr,
                    CString& strType);
    // The first field checks: the amount must not be negative (CheckAmount)
    // and the returned credit's work date must not be the return's
    // (ERR_CREDITBACK_WORKDATE_INVL, ERR_B_I__VFY).
    static void CheckAmountAndDate(const CString& strAmount, const CString& strOldWorkDate,
                                   const CString& strWorkDateB);
    // The accepted return: recorded (committed), the receipt, then the
    // forward to the bank under test when strRecvBank is that bank, else the
    // answer in the receiving bank's place (traced with szAnswerTrace).
    void AcceptReturn(const CString& strRecvBank, const char* szAnswerTrace);
    // The resume of an accepted return a kill cut off after its row's
    // commit (CCreditFrame::ResumeAccepted): what AcceptReturn had not
    // committed of its sends. The message is parsed, the library's sequence
    // number and session and the bank under test are read.
    void ResumeReturn(const CString& strRecvBank, const char* szAnswerTrace);

    // The MAC types of both banks on standard output and their signature
    // state traced (TraceVerify, TraceSign): "--1---------------src_macType=[%d]"
    // for a sender of type 1, "-----------------dest_macType=[%d]" always and
    // "--2---------------dest_macType=[%d]" for a receiver of type 1.
    static void ShowSignatureState(int nSrcMacType, int nDstMacType);

    // U: the receipt's code and text taken, then the return marked not sent
    // (MarkReturnNotSent); an index it returns is logged as a warning.
    void Update(const CCommonExcp& e) override;
    CTransLibPlus* Lib() override { return &m_lib; }
    // "catch exception-type[%d]-code[%s]-desc[%s]\n" at level 0: a handler
    // that traces a caught failure first calls it from its Caught.
    static void TraceCaught(const CCommonExcp& e);
    // A credit already returned (ERR_CREDITBACK_DUP) is a general entry.
    bool LogsAsGeneral(const CCommonExcp& e) const override;
    // The handler's UpdateCreditBackInfo.
    virtual QORSMSGIDX MarkReturnNotSent(ERR_TYPE type) = 0;

    // The receipt through the library; the answer's update traced at level
    // 0 and left to commit with the answer's staging (the return row is
    // committed already: a failed update rolls back and loses nothing).
    void SendBusiReceipt(const char* szType, const CString& strCode, const CString& strText,
                         int nRelay) override;
    void TraceAnswerUpdate(const SqlUpdate& upd) override;
    void AnswerUpdated(bool bDone) override;

    CTransLibPlus m_lib;
    int m_nSrcMacType, m_nSrcMainIdx, m_nDstMacType, m_nDstMainIdx;

private:
    void ForwardOrAnswer(const CString& strRecvBank, const char* szAnswerTrace);
};

// How one free-trade-zone return type differs on the shared road.
struct FtReturnSteps {
    const char* szOldTypes[2] = {"", ""}; // the types it returns
    // Without the field checks the body's banks must still be the header's
    // addresses (CCreditFrame::CheckHeaderAddresses).
    bool bUncheckedHeader = false;
    // The signature step shows both MAC types on standard output
    // (ShowSignatureState), not only their traces.
    bool bShowMacTypes = false;
};

// CFtCreditBackDeal: the road the free-trade-zone return (013) and the
// cross-border return (033) share, receipts 099 and a 2 s wait before an
// automatic answer: the parse, the work date, the system state, the bank
// under test and the check switch; the field checks when the switch is "1"
// or the sender is the bank under test (amount and date, both banks, the
// match ChkMatchBusi(Msg*), the signature trace), otherwise the header's
// addresses where the steps say so and, for a returned type of the steps,
// the returner must be the credit's receiver; then AcceptReturn.
template <class Msg> class CFtCreditBackDeal : public CCreditBackDeal {
protected:
    CFtCreditBackDeal(const DealHandler& handler, const FtReturnSteps& steps, const char* szMsg,
                      MQAgent* pMQAgent);

private:
    void Process() override;
    void Resume() override;
    void CheckFields();
    // The sign string is composed and shown with the key indexes; no MAC is
    // computed and none is handed to the row.
    void TraceSignature();
    bool ReturnsType(const CString& strType) const;
    void RecordAs(ERR_TYPE type, QORSMSGIDX erridx) override;
    // A caught failure is traced before it is logged.
    void Caught(const CCommonExcp& e) override { TraceCaught(e); }
    QORSMSGIDX MarkReturnNotSent(ERR_TYPE type) override;
    std::unique_ptr<zub::db::EntityBase> FreshRow() override;

    FtReturnSteps m_returnSteps;
    Msg* m_pQOR = nullptr;
};

extern template class CFtCreditBackDeal<CQOR013>;
extern template class CFtCreditBackDeal<CQOR033>;
