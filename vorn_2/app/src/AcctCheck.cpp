// Account, money-flow, fee, corporation and business checks, and the
// archive of client agreements before they are replaced.
#include <cstring>
#include <string>

#include "ACTINQINFO.h"
#include "DSF_ALLFEEITEMS.h"
#include "DSF_CORPBINFO.h"
#include "DSF_CORPBLACK.h"
#include "DSF_CORPFEE.h"
#include "DSF_DROPCLIENTPACT.h"
#include "DSF_FEETRANS.h"
#include "INTERNATION_BANKINFO.h"
#include "MFLOW_TRANSCODE_REL.h"
#include "NEW_CORPACCT.h"
#include "NEW_PERSONACCT.h"
#include "AppText.h"
#include "SqlQuote.h"
#include "SystemParameters.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"

namespace vorn2 {

namespace {

// The side codes of a money flow and the account kind each names; "41"
// (cross-border) names no kind.
struct SideKind {
    // The two-character code as it is cut from either end of a money flow by PayerSide or
    // PayeeSide.
    const char* code;
    // Also the text CheckAcctKind returns for an account of that kind, so CheckMFlowAcct can
    // compare the two directly. A spelling changed here must be changed in that method's list as
    // well.
    const char* kind;
};
// A code added here takes effect in two places: the kind comparison in CheckMFlowAcct and, unless
// its kind is "NOR", the reporting duty decided by MustBeReported.
constexpr SideKind kSideKinds[] = {
    {"00", "NOR"}, {"11", "FTE"}, {"12", "FTU"}, {"13", "FTI"}, {"21", "FTN"}, {"22", "FTF"}, {"31", "NRA"},
};

// Returns a null pointer for "41" and for every code the table lacks, so callers must test the
// result before comparing it with a text.
const char* KindOfSide(const CString& strSide)
{
    for (const SideKind& s : kSideKinds)
        if (strSide == s.code)
            return s.kind;
    return nullptr;
}

// A side whose account must have been reported to the centre.
bool MustBeReported(const CString& strSide)
{
    // The null test has to come first, since strcmp may not be given a null pointer. Thus "00"
    // gives NOR and false, "11" gives FTE and true, while "41" has no kind and gives false.
    const char* kind = KindOfSide(strSide);
    return kind != nullptr && strcmp(kind, "NOR") != 0;
}

// The flow's first two characters name the paying side and its last two the receiving side: "1131"
// splits into "11" (FTE) and "31" (NRA).
CString PayerSide(const CString& strMFlow)
{
    return strMFlow.Left(2);
}

CString PayeeSide(const CString& strMFlow)
{
    return strMFlow.Right(2);
}

// Refuses a bank number that has no row in the cross-border bank table. The caller supplies the
// refusal text, so one lookup serves both the payer's and the payee's bank.
void CheckCrossBorderBank(const CString& strBankNo, const char* notCrossBorder)
{
    CINTERNATION_BANKINFO bank;
    bank.setPrimaryKey(static_cast<const char*>(strBankNo));
    const int nRet = bank.findByPK();
    // Result 1 means that no row has this key and becomes a business refusal; any other non-zero
    // result is a failed read and is reported as "1601". The lookups below keep the same split.
    if (nRet == 1)
        ThrowQORSException("1008", "%s", notCrossBorder);
    if (nRet != 0)
        ThrowQORSException("1601", "查找跨境银行行号表INTERNATION_BANKINFO失败");
}

// The reported account of one side: corporate table first, then personal.
void CheckReportedAcct(const CString& strAcct, const CString& strBankNo, const char* notReported,
                       const char* badState)
{
    // A row in the corporate table settles the matter: with status "00" the account passes, with
    // another status it is refused without a look at the personal table.
    CNEW_CORPACCT corp;
    corp.setPrimaryKey(static_cast<const char*>(strAcct), static_cast<const char*>(strBankNo));
    int nRet = corp.findByPK();
    if (nRet == 0) {
        if (corp.m_ACCTSTATUS.val() != "00")
            ThrowQORSException("1008", "%s", badState);
        return;
    }
    // Only "not found" may lead on to the personal table. A failed read stops here, or a corporate
    // account could be reported as missing.
    if (nRet != 1)
        ThrowQORSException("1601", "查找对公账号表失败");
    CNEW_PERSONACCT person;
    person.setPrimaryKey(static_cast<const char*>(strAcct), static_cast<const char*>(strBankNo));
    nRet = person.findByPK();
    if (nRet == 1)
        ThrowQORSException("1008", "%s", notReported);
    if (nRet != 0)
        ThrowQORSException("1601", "查找对私账号表失败");
    if (person.m_ACCTSTATUS.val() != "00")
        ThrowQORSException("1008", "%s", badState);
}

} // namespace

// Judges by the first three characters of the account, case-sensitively: "FTE123" gives "FTE",
// while "fte123", "FT" and an empty account give "NOR". iCheckType affects a trace line, not the
// result.
CString CheckAcctKind(CString strAcct, CString strBankNo, int iCheckType)
{
    static const char* const kKinds[] = {"FTE", "FTU", "FTI", "FTN", "FTF", "NRA"};
    for (const char* kind : kKinds)
        if (strAcct.GetLength() >= 3 && strncmp(strAcct, kind, 3) == 0)
            return CString(kind);
    if (iCheckType == 0)
        Trace(9, "iCheckType = 0\n");
    return CString("NOR");
}

// Compares the kind that each side of the flow demands with the kind read from the account's
// prefix. For flow "1100" the payer's account must begin with FTE and the payee's must have none
// of the special prefixes.
void CheckMFlowAcct(CString strMFlow, CString strPayerAcct, CString strRecvAcct, CString SendBankno,
                    CString RecvBankno)
{
    const CString strPayerSide = PayerSide(strMFlow), strPayeeSide = PayeeSide(strMFlow);
    const CString strPayerKind = CheckAcctKind(strPayerAcct, "", 0);
    const CString strPayeeKind = CheckAcctKind(strRecvAcct, "", 0);
    const char* payerKind = KindOfSide(strPayerSide);
    // A side without a kind, such as "41", skips the comparison; its bank is checked below
    // instead, provided that a bank number was passed.
    if (payerKind != nullptr && strPayerKind != payerKind)
        ThrowQORSException("1008", "资金流向和付款账号类型不匹配");
    const char* payeeKind = KindOfSide(strPayeeSide);
    if (payeeKind != nullptr && strPayeeKind != payeeKind)
        ThrowQORSException("1008", "资金流向和收款账号类型不匹配");
    if (strPayerSide == "41" && !SendBankno.IsEmpty())
        CheckCrossBorderBank(SendBankno, "付款人清算行非跨境银行");
    if (strPayeeSide == "41" && !RecvBankno.IsEmpty())
        CheckCrossBorderBank(RecvBankno, "收款人清算行非跨境银行");
}

// Looks at the payer's half of the flow. Sides "00" and "41" return at once without touching the
// database; the other sides in the table need an account registered with status "00".
void CheckDBPayAcctForSK(CString strAcct, CString strBankNo, CString strMFlow)
{
    if (!MustBeReported(PayerSide(strMFlow)))
        return;
    CheckReportedAcct(strAcct, strBankNo, "自贸区业务付款账号为FT账号或NRA账号时必须先报送至中心",
                      "付款账号在中心的账号状态不正确");
}

// Checks the paying account, not both; the receiving one needs its own call to
// CheckDBRecvAcctForSK.
void CheckDBAcct(CString strAcct, CString strBankNo, CString strMFlow)
{
    CheckDBPayAcctForSK(strAcct, strBankNo, strMFlow);
}

// Counterpart of CheckDBPayAcctForSK for the last two characters of the flow: "0011" requires a
// reported payee account although its payer is exempt.
void CheckDBRecvAcctForSK(CString strAcct, CString strBankNo, CString strMFlow)
{
    if (!MustBeReported(PayeeSide(strMFlow)))
        return;
    CheckReportedAcct(strAcct, strBankNo, "自贸区业务收款账号为FT账号或NRA账号时必须先报送至中心",
                      "收款账号在中心的账号状态不正确");
}

// Demands an earlier successful account inquiry that matches the payment's receiving bank and
// account. It applies when the payee side must be reported, when it is "41", or when bNeedAcct
// asks for it; for flow "1100" without that flag nothing is checked.
void CheckIsQueryAcct(CString MFlow, CString WorkDate, CString SeqNo, CString SenderCode, CString RecvBnkCode,
                      CString RecvAcct, bool bNeedAcct)
{
    const CString strSide = PayeeSide(MFlow);
    if (!(MustBeReported(strSide) || strSide == "41" || bNeedAcct))
        return;
    // SenderCode, SeqNo and WorkDate must identify the original inquiry, not the payment now being
    // checked.
    CACTINQINFO inq;
    inq.setPrimaryKey(static_cast<const char*>(SenderCode), static_cast<const char*>(SeqNo),
                      static_cast<const char*>(WorkDate));
    const int nRet = inq.findByPK();
    if (nRet == 1)
        ThrowQORSException("1099", "无法找到匹配的查询流水");
    if (nRet != 0)
        ThrowQORSException("1601", "查询帐户查询信息表失败");
    // An inquiry without a state is no successful one.
    if (inq.m_PROCSTATE.val().empty() || inq.m_PROCSTATE.val()[0] != '0')
        ThrowQORSException("1099", "原查询记录状态不是成功");
    // Bank and account are compared exactly, without trimming, so an inquiry about one account
    // cannot serve a payment to another.
    if (strcmp(inq.m_BANKCODE.val().c_str(), RecvBnkCode) != 0)
        ThrowQORSException("1099", "接收行行号与原查询记录不一致");
    if (strcmp(inq.m_ACCOUNT.val().c_str(), RecvAcct) != 0)
        ThrowQORSException("1099", "收款人账号与原查询记录不一致");
}

// Passes when the relation table holds a row for this pair of money flow and message code; the
// row's contents are not examined.
void CheckTransType(CString strMFlow, CString QorCode)
{
    CMFLOW_TRANSCODE_REL rel;
    rel.setPrimaryKey(static_cast<const char*>(strMFlow), static_cast<const char*>(QorCode));
    const int nRet = rel.findByPK();
    if (nRet == 1)
        ThrowQORSException("1008", "找不到与该业务对应的资金流向");
    if (nRet != 0)
        ThrowQORSException("1601", "查询资金流向与报文代码关系表失败");
}

void CheckMoneySymbIsValid(CString strMoneySymb)
{
    // Upper-cases the local copy, so "cny" and "CNY" are treated alike. The value of parameter
    // "070" is compared as stored and must therefore be in upper case to match.
    strMoneySymb.MakeUpper();
    const std::string strAccepted = ::getSysParm("070");
    if (strcmp(strMoneySymb, strAccepted.c_str()) != 0)
        ThrowQORSException("1016", "货币符号[%s]非法", (const char*)strMoneySymb);
}

void CheckFeeTransIsValid(CString strFeeCode, CString strTransCode)
{
    // Both codes are trimmed before the emptiness tests, so a code of blanks is refused as empty
    // with "1512" and never reaches the lookup.
    strFeeCode.Trim();
    strTransCode.Trim();
    if (strFeeCode.IsEmpty())
        ThrowQORSException("1512", "费项代码为空");
    if (strTransCode.IsEmpty())
        ThrowQORSException("1512", "业务种类为空");
    Trace2(1, "apppub", __LINE__, "检查费项代码(%s)和业务种类(%s)是否匹配", (const char*)strFeeCode,
           (const char*)strTransCode);
    CDSF_FEETRANS ft;
    ft.setPrimaryKey(static_cast<const char*>(strFeeCode), static_cast<const char*>(strTransCode));
    const int nRet = ft.findByPK();
    if (nRet == 1)
        ThrowQORSException("1008", "费项代码(%s)和业务种类(%s)不匹配", (const char*)strFeeCode,
                           (const char*)strTransCode);
    if (nRet != 0)
        ThrowQORSException("1601", "查询费项业务种类关系表失败,错误码[%d]", nRet);
}

// Sets dbLimit to PAYMAX of the first row with status "00" for this corporation and fee. With rows
// of status "01" and then "00" with PAYMAX 500, the first is passed over and dbLimit becomes 500.
void CheckCorpFeeInfo(CString const& strCorpCode, CString const& strFeeCode, CString const& strSapBank,
                      double& dbLimit)
{
    Trace2(3, "apppub", __LINE__, "查找企业费项[%s]",
           (const char*)FormatStr("%s,%s", (const char*)strCorpCode, (const char*)strFeeCode));
    CDSF_CORPFEE fee;
    const std::string strWhere = " CORPCODE=" + entity::sqlQuote(static_cast<const char*>(strCorpCode)) +
                                 " AND FEECODE=" + entity::sqlQuote(static_cast<const char*>(strFeeCode));
    const int nRet = fee.startQuery(strWhere);
    if (nRet == 1) {
        // The query is closed before the throw, because control does not come back here to close
        // it.
        fee.endQuery();
        ThrowQORSException("2004", "企业费项未登记");
    }
    if (nRet != 0)
        ThrowQORSException("1601", "find-dsf_corpfee异常,返回码[%d]", nRet);
    // startQuery has already loaded the first row, so the loop tests it before it fetches the next
    // one.
    do {
        if (fee.m_STATUS.val() == "00") {
            fee.endQuery();
            dbLimit = fee.m_PAYMAX.val();
            return;
        }
    } while (fee.fetchNext());
    fee.endQuery();
}

// Returns the FEETYPE stored for the fee code; an unknown code is refused, so callers need not
// handle a "not found" value.
CString GetFeeItemType(CString strFeeCode)
{
    CDSF_ALLFEEITEMS item;
    item.setPrimaryKey(static_cast<const char*>(strFeeCode));
    const int nRet = item.findByPK();
    if (nRet == 1)
        ThrowQORSException("2004", "费项代码不存在");
    if (nRet != 0)
        ThrowQORSException("1601", "allfeeitems.findByPK--出错,错误码[%d]", nRet);
    return CString(item.m_FEETYPE.val().c_str());
}

// strCorpName is assigned after both checks have passed, so a refusal leaves the caller's text as
// it was.
void GetCorpName(CString strCorpCode, CString& strCorpName)
{
    CDSF_CORPBINFO corp;
    corp.setPrimaryKey(static_cast<const char*>(strCorpCode));
    const int nRet = corp.findByPK();
    if (nRet == 1)
        ThrowQORSException("1008", "代收企业未入网登记");
    if (nRet != 0)
        ThrowQORSException("1601", "tb_corpbinfo findByPK--错误,错误码[%d]", nRet);
    strCorpName = corp.m_CORPNAME.val().c_str();
}

void CheckCorpBlack(CString strCorpCode)
{
    Trace2(3, "apppub", __LINE__, "查找黑名单表[where corpcode='%s']", (const char*)strCorpCode);
    CDSF_CORPBLACK black;
    black.setPrimaryKey(static_cast<const char*>(strCorpCode));
    const int nRet = black.findByPK();
    // The meaning of the results is reversed here: a row found is the refusal, and "not found" is
    // the good case. Any other result is an error, so a failed read does not let the corporation
    // through.
    if (nRet == 0)
        ThrowQORSException("1008", "该企业暂不允许做此业务");
    if (nRet != 1)
        ThrowQORSException("1601", "tb_corpblack findByPK--错误,错误码[%d]", nRet);
}

// Copies the matching client agreements into the archive table, each under a new sequence number.
// strWhere is placed right after the FROM list, so it must bring its own "where" keyword and may
// use the alias C. Nothing is committed here.
int InsertDropClient(CString strWhere)
{
    CString strSql;
    strSql.Format("insert into DSF_DROPCLIENTPACT(SEQNO,PACTNO,PACTTYPE,AUTHTYPE,CORPCODE,FEECODE,CUSUID,PAYSAPBANK,"
                  "PAYACCTNO,ACCTNAME,PAYLMT,REMARK) select message_seq.NEXTVAL,C.PACTNO,C.PACTTYPE,C.AUTHTYPE,"
                  "C.CORPCODE,C.FEECODE,C.CUSUID,C.PAYSAPBANK,C.PAYACCTNO,C.ACCTNAME,C.PAYLMT,C.REMARK from "
                  "dsf_clientpact C,DUAL  %s",
                  (const char*)strWhere);
    CDSF_DROPCLIENTPACT drop;
    const int nRet = drop.execSQL(static_cast<const char*>(strSql));
    // Result 1 is handed back to the caller rather than raised, so callers can tell it from 0. The
    // error text holds the whole statement and is therefore cut to 511 bytes.
    if (nRet != 0 && nRet != 1)
        ThrowQORSException("1601", "%s", (const char*)GbkLeft(FormatStr("[%s]错误码[%d]", (const char*)strSql, nRet), 511));
    return nRet;
}

} // namespace vorn2
