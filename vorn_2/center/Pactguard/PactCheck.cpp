/*
 * Judges one payment detail and moves agreement data between tables. CheckClientPact reads the
 * agreement and turns to the agreement application when there is none or when it differs; an
 * application that passes becomes a new agreement or rewrites the old one, and is then deleted.
 * Check and takeover each read the application anew, sharing only the detail and the database.
 * Verdicts travel in three strings passed by reference, database failures as exceptions.
 */
#include "PactCheck.h"

#include <cstring>
#include <string>

#include "DSF_BPAYDETAIL.h"
#include "DSF_CLIENTPACT.h"
#include "DSF_CLIENTPACTAPP.h"
#include "Exception.h"
#include "SqlQuote.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"

namespace vorn2 {

namespace {

const char* const kSrc = "PactCheck";

bool Same(const zub::db::DString& a, const zub::db::DString& b) { return a.val() == b.val(); }

// A limit above 0 applies; the amount equal to it passes.
bool OverLimit(const zub::db::DDouble& money, const zub::db::DDouble& limit)
{
    // A limit of 0 or below means no limit: against 500 an amount of 501 is over, against 0 it
    // passes.
    return limit.val() > 0 && money.val() > limit.val();
}

void Verdict(CString& strStatus, CString& strRetCode, CString& strRemark, const char* status, const char* code,
             const char* remark)
{
    strStatus = status;
    strRetCode = code;
    strRemark = remark;
}

// The detail's application read by its key: true found, false not found
// (traced); a failed read raises "1601".
bool ReadApp(CDSF_CLIENTPACTAPP& app, CDSF_BPAYDETAIL& d)
{
    // The key is corporation, fee item and customer, not the agreement number, so an application
    // can be found before its agreement exists.
    app.setPrimaryKey(d.m_CORPCODE.val(), d.m_FEECODE.val(), d.m_CUSUID.val());
    const int nRet = app.findByPK();
    if (nRet == 1) {
        Trace2(3, kSrc, __LINE__, "客户协议不存在");
        return false;
    }
    if (nRet != 0)
        ThrowQORSException("1601", "tb_clientpactapp.findByPK出错，返回码[%d]", nRet);
    return true;
}

// The agreement's columns taken from the application and the detail (the
// key columns are the caller's).
void FillFromApp(CDSF_CLIENTPACT& pact, const CDSF_CLIENTPACTAPP& app, const CDSF_BPAYDETAIL& d)
{
    // The type is fixed: CheckClientPactApp passes only applications of type "1", and
    // CheckClientPact refuses agreements of another type.
    pact.m_PACTTYPE = "1";
    pact.m_AUTHTYPE = app.m_AUTHTYPE;
    pact.m_CORPCODE = d.m_CORPCODE;
    pact.m_FEECODE = d.m_FEECODE;
    pact.m_CUSUID = app.m_CUSUID;
    // The account number has been held against the application's by now; the name is compared in
    // neither check and is taken from the detail.
    pact.m_PAYACCTNO = d.m_ACCTNO;
    pact.m_ACCTNAME = d.m_ACCTNAME;
    pact.m_PAYLMT = app.m_PAYLMT;
    pact.m_REMARK = app.m_REMARK;
}

void RemoveApp(CDSF_CLIENTPACTAPP& app)
{
    // Result 1, which findByPK uses for no row, is accepted here too: the agreement is already
    // written at this point.
    const int nRet = app.deleteByPK();
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "tb_clientpactapp.remove出错，返回码[%d]", nRet);
}

// Runs after RemoveApp and prints what app still holds in memory. The account name shown is the
// application's, which may differ from the one stored in the agreement.
void TraceTransfer(const CDSF_CLIENTPACTAPP& app)
{
    Trace2(3, kSrc, __LINE__,
           "协议已从申请库转移到协议库:企业组织机构代码=[%s]|费项代码=[%s]|客户唯一标识=[%s]|授权类型=[%s]|协议类型=[%s]|"
           "付款清算行=[%s]|付款账号=[%s]|付款户名=[%s]|付款限额=[%.2f]",
           app.m_CORPCODE.val().c_str(), app.m_FEECODE.val().c_str(), app.m_CUSUID.val().c_str(),
           app.m_AUTHTYPE.val().c_str(), app.m_PACTTYPE.val().c_str(), app.m_PAYSAPBANK.val().c_str(),
           app.m_PAYACCTNO.val().c_str(), app.m_ACCTNAME.val().c_str(), app.m_PAYLMT.val());
}

// A difference between the detail and its agreement, in the order they are
// held against each other; the first one decides.
struct PactDiff {
    const char* szConsult; // traced before the application is consulted
    const char* szCode;    // the refusal when the application does not match
    const char* szRemark;
    const char* szStillFailed; // traced with the application check's remark
};

// Row i belongs to differs[i] in FirstDiff, so a check that is added, dropped or moved must change
// in both places. szStillFailed serves as a format and needs its one %s.
const PactDiff kPactDiffs[] = {
    {"付款金额超过客户协议限额，检查申请表", "2012", "付款金额超过客户协议限额", "申请表检查仍然失败[%s]"},
    {"企业组织机构代码与客户付款协议不匹配，检查申请表", "2009", "企业组织机构代码与客户付款协议不匹配",
     "申请表中仍检查失败[%s]"},
    {"费项代码与客户付款协议不匹配，检查申请表", "2009", "费项代码与客户付款协议不匹配", "申请表中仍检查失败[%s]"},
    {"付款账号与客户付款协议不匹配，检查申请表", "2009", "付款账号与客户付款协议不匹配", "申请表中仍检查失败[%s]"},
};

const PactDiff* FirstDiff(const CDSF_CLIENTPACT& pact, const CDSF_BPAYDETAIL& d)
{
    // The bank is not compared because the agreement was read with the detail's bank in its key.
    // With a limit of 500, an amount of 600 and another account as well, row 0 wins and the code
    // is "2012", not "2009".
    const bool differs[] = {OverLimit(d.m_MONEY, pact.m_PAYLMT), !Same(d.m_CORPCODE, pact.m_CORPCODE),
                            !Same(d.m_FEECODE, pact.m_FEECODE), !Same(d.m_ACCTNO, pact.m_PAYACCTNO)};
    for (size_t i = 0; i < sizeof differs / sizeof differs[0]; ++i)
        if (differs[i])
            return &kPactDiffs[i];
    return nullptr;
}

} // namespace

int CheckDetBankNo(CString& strStatus, CString& strRetCode, CString& strRemark, CDSF_BPAYDETAIL& tb_paydetail)
{
    const CString strBankNo = tb_paydetail.m_RECVSAPBANK.CStr();
    const CString strQORCode = tb_paydetail.m_QORCODE.CStr();
    try {
        // Both calls refuse by raising, so the privilege is looked up only once the bank's state
        // has passed.
        CheckDstBankStat(strBankNo, strBankNo, false, true);
        ChkAcptPriv(strBankNo, std::strcmp(strQORCode, "809") == 0 ? CString("888") : strQORCode);
    } catch (const CQORSException& e) {
        // A lookup that failed says nothing about the bank: the detail
        // waits for the next pass instead of being refused.
        if (std::strcmp(e.GetErrCode(), "1601") == 0)
            throw;
        Trace2(3, kSrc, __LINE__, "%s", static_cast<const char*>(e.GetErrInfo()));
        strStatus = "10";
        strRetCode = e.GetErrCode();
        strRemark = e.GetErrInfo();
        return -1;
    }
    return 0;
}

void CheckClientPact(CString& strStatus, CString& strRetCode, CString& strRemark, CDSF_BPAYDETAIL& bpaydetail)
{
    // An empty text is NULL in the database: both mean no number.
    if (bpaydetail.m_PACTNO.val().empty()) {
        Verdict(strStatus, strRetCode, strRemark, "10", "1512", "协议号不能为空");
        return;
    }
    CDSF_CLIENTPACT pact;
    // The detail's receiving bank is the agreement's PAYSAPBANK, so the same number at another
    // bank is another agreement.
    pact.setPrimaryKey(bpaydetail.m_PACTNO.val(), bpaydetail.m_RECVSAPBANK.val());
    const int nRet = pact.findByPK();
    if (nRet != 0 && nRet != 1) {
        Trace2(1, kSrc, __LINE__, "tb_clientpact.findByPK出错，返回码[%d]", nRet);
        ThrowQORSException("1601", "tb_clientpact.findByPK出错，返回码[%d]", nRet);
    }
    if (nRet == 1) {
        // Set before the application is consulted, because its result -1 leaves the strings alone
        // and this refusal must then stand. A result of -3 to -7 replaces it with its own code and
        // text.
        Verdict(strStatus, strRetCode, strRemark, "10", "2009", "客户付款协议不存在");
        Trace2(3, kSrc, __LINE__, "合同协议表中无记录，查找申请表");
        if (CheckClientPactApp(strStatus, strRetCode, strRemark, bpaydetail) == 0) {
            Verdict(strStatus, strRetCode, strRemark, "13", "0001", "待扣款");
            InsertClientPact(bpaydetail);
        } else {
            Trace2(3, kSrc, __LINE__, "申请表检查仍然失败");
        }
        return;
    }
    // Another type is final: the application is not consulted and cannot turn the agreement into
    // type "1".
    if (pact.m_PACTTYPE.val() != "1") {
        Verdict(strStatus, strRetCode, strRemark, "10", "2009", "客户协议非代收类协议");
        return;
    }
    const PactDiff* diff = FirstDiff(pact, bpaydetail);
    if (diff != nullptr) {
        Trace2(3, kSrc, __LINE__, "%s", diff->szConsult);
        if (CheckClientPactApp(strStatus, strRetCode, strRemark, bpaydetail) != 0) {
            // Traced first, since the next call replaces the application's remark with the
            // detail's difference from the agreement.
            Trace2(3, kSrc, __LINE__, diff->szStillFailed, static_cast<const char*>(strRemark));
            Verdict(strStatus, strRetCode, strRemark, "10", diff->szCode, diff->szRemark);
            return;
        }
        Trace2(3, kSrc, __LINE__, "检查协议申请表通过");
        UpdateClientPact(pact, bpaydetail);
    }
    Verdict(strStatus, strRetCode, strRemark, "13", "0001", "待扣款");
}

int CheckClientPactApp(CString& strStatus, CString& strRetCode, CString& strRemark, CDSF_BPAYDETAIL& bpaydetail)
{
    CDSF_CLIENTPACTAPP app;
    if (!ReadApp(app, bpaydetail) || app.m_PACTTYPE.val() != "1")
        return -1;
    struct AppDiff {
        bool bDiffers;
        int nResult;
        const char* szCode;
        const char* szRemark;
    };
    // The first true row decides: an amount of 600 against a limit of 500 at a different bank
    // returns -3, not -6. The bank is compared here, unlike in FirstDiff, because the
    // application's key does not contain it.
    const AppDiff diffs[] = {
        {OverLimit(bpaydetail.m_MONEY, app.m_PAYLMT), -3, "2012", "付款金额超过客户付款协议限额"},
        {!Same(bpaydetail.m_CORPCODE, app.m_CORPCODE), -4, "2009", "企业组织机构代码与客户付款协议不匹配"},
        {!Same(bpaydetail.m_FEECODE, app.m_FEECODE), -5, "2009", "费项代码与客户付款协议不匹配"},
        {!Same(bpaydetail.m_RECVSAPBANK, app.m_PAYSAPBANK), -6, "2009", "付款人开户行与客户付款协议不匹配"},
        {!Same(bpaydetail.m_ACCTNO, app.m_PAYACCTNO), -7, "2009", "付款账号与客户付款协议不匹配"},
    };
    for (const AppDiff& diff : diffs) {
        if (diff.bDiffers) {
            Verdict(strStatus, strRetCode, strRemark, "10", diff.szCode, diff.szRemark);
            return diff.nResult;
        }
    }
    return 0;
}

void InsertClientPact(CDSF_BPAYDETAIL& tb_bpaydetail)
{
    CDSF_CLIENTPACTAPP app;
    if (!ReadApp(app, tb_bpaydetail))
        return;
    CDSF_CLIENTPACT pact;
    // These two columns are the key CheckClientPact reads by, so a later detail with the same
    // number and bank finds this agreement.
    pact.m_PACTNO = tb_bpaydetail.m_PACTNO;
    pact.m_PAYSAPBANK = tb_bpaydetail.m_RECVSAPBANK;
    FillFromApp(pact, app, tb_bpaydetail);
    const int nRet = pact.insert();
    if (nRet != 0)
        ThrowQORSException("1601", "tb_clientpact.insert出错，返回码[%d]", nRet);
    RemoveApp(app);
    TraceTransfer(app);
}

void UpdateClientPact(CDSF_CLIENTPACT& tb_clientpact, CDSF_BPAYDETAIL& tb_bpaydetail)
{
    CDSF_CLIENTPACTAPP app;
    if (!ReadApp(app, tb_bpaydetail))
        return;
    // The condition's values are quoted literals: an agreement number or
    // bank from outside cannot change the statement.
    const std::string strWhere = "where C.PACTNO=" + entity::sqlQuote(tb_clientpact.m_PACTNO.val()) +
                                 " and C.PAYSAPBANK=" + entity::sqlQuote(tb_clientpact.m_PAYSAPBANK.val());
    // The condition uses the alias C, so the statement in InsertDropClient must give the agreement
    // table that name. The copy has to precede updateByPK, which overwrites the row.
    const int nCopied = InsertDropClient(strWhere.c_str());
    // The agreement is rewritten only when its old form is kept.
    if (nCopied != 0)
        ThrowQORSException("1601", "tb_dropclientpact.insert未复制协议，返回码[%d]", nCopied);
    // PACTNO and PAYSAPBANK stay as they were read, so the update hits the row that was copied.
    FillFromApp(tb_clientpact, app, tb_bpaydetail);
    const int nRet = tb_clientpact.updateByPK();
    if (nRet != 0)
        ThrowQORSException("1601", "tb_clientpact.update出错，返回码[%d]", nRet);
    RemoveApp(app);
    TraceTransfer(app);
}

} // namespace vorn2
