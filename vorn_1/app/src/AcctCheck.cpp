// Application helpers: account kinds, the refusal of free-trade-zone and NRA
// accounts in domestic transfers, the centre's account tables, the
// transaction natures of the additional field and their amount limits.
#include "apppub.h"

#include <cstdlib>
#include <string>

#include "DbConn.h"
#include "FTTRANSTYPEAMTLIMIT.h"
#include "FTTRANSTYPELST.h"
#include "NEW_CORPACCT.h"
#include "NEW_PERSONACCT.h"
#include "QORText.h"
#include "Trace.h"
#include "zub.h"

namespace {

// The kinds a prefix gives, in the order they are tested.
const char* const kPrefixKinds[] = {"FTE", "FTU", "FTI", "FTN", "FTF", "NRA"};

// Maps the numeric kind stored in an account row to the kind's name; codes not listed become NOR
// in ChangeAcctKindToStr.
struct KindCode {
    long code;
    const char* kind;
};
const KindCode kKindCodes[] = {{11, "FTE"}, {12, "FTU"}, {13, "FTI"}, {21, "FTN"},
                               {22, "FTF"}, {31, "NRA"}, {41, "OVS"}};

// Accepts the names in kPrefixKinds, so NOR and OVS are the results of CheckAcctKind that give
// false.
bool IsFreeTradeOrNra(const CString& strKind)
{
    for (const char* k : kPrefixKinds)
        if (strKind == k)
            return true;
    return false;
}

// Reads an account row by bank and account: the read's result.
template <class Row> int ReadAcct(Row& row, const CString& strBank, const CString& strAcct)
{
    row.m_BANKNO = static_cast<const char*>(strBank);
    row.m_ACCT = static_cast<const char*>(strAcct);
    return row.findByPK();
}

const char* const kCorpReadFailed = "查找对公账号表失败";
const char* const kPersonReadFailed = "查找对私账号表失败";
const char* const kPayStateWrong = "付款账号在中心的账号状态不正确";

} // namespace

// Null, empty or non-numeric text parses to 0, which is no listed code and so yields NOR. "12"
// gives FTU, and "00" gives NOR.
CString ChangeAcctKindToStr(const char* cAcctKind)
{
    const long nCode = std::strtol(cAcctKind ? cAcctKind : "", nullptr, 10);
    for (const KindCode& kc : kKindCodes)
        if (kc.code == nCode)
            return kc.kind;
    return "NOR";
}

// The prefix decides first, and a match never reaches the database. Otherwise iCheckType 0 settles
// for NOR, while a non-zero value looks the account up in the corporate table and then the
// personal one. An account in neither table is NOR too; a failed read is thrown, so it cannot pass
// for an ordinary account.
CString CheckAcctKind(CString strAcct, CString strBankNo, int iCheckType)
{
    const CString strPrefix = strAcct.Left(3);
    for (const char* k : kPrefixKinds)
        if (strPrefix == k)
            return k;
    if (iCheckType == 0) {
        Trace2(9, __FILE__, __LINE__, "iCheckType =[%d]\n", iCheckType);
        return "NOR";
    }
    Trace2(9, __FILE__, __LINE__, "iCheckType = 1\n");
    CNEW_CORPACCT corp;
    int nResult = ReadAcct(corp, strBankNo, strAcct);
    if (nResult == zub::eSQLRtnOK) {
        const CString strKind = ChangeAcctKindToStr(corp.m_ACCTKIND.asString().c_str());
        Trace2(9, __FILE__, __LINE__, "corpacct[%d] kind[%s]\n", nResult, static_cast<const char*>(strKind));
        return strKind;
    }
    // Only a missing row may lead on to the personal table; any other result means the corporate
    // table gave no answer.
    if (nResult != entity::kRowNotFound)
        throw CDBExcpPlus(nResult, ERR_DB_BANKACCT_QUE, ERR_B_I__DB);
    CNEW_PERSONACCT person;
    nResult = ReadAcct(person, strBankNo, strAcct);
    if (nResult == zub::eSQLRtnOK) {
        const CString strKind = ChangeAcctKindToStr(person.m_ACCTKIND.asString().c_str());
        Trace2(9, __FILE__, __LINE__, "personacct[%d] kind[%s]\n", nResult, static_cast<const char*>(strKind));
        return strKind;
    }
    if (nResult != entity::kRowNotFound)
        throw CDBExcpPlus(nResult, ERR_DB_BANKACCT_QUE, ERR_B_I__DB);
    return "NOR";
}

// Returns 1 for FTE, FTU, FTI and FTF, and 3 for every other kind, FTN and NRA included. With a
// non-zero iCheckType it can read the account tables and throw as CheckAcctKind does.
int CheckFTAcctType(CString strAcct, CString strBankNo, int iCheckType)
{
    const CString strKind = CheckAcctKind(strAcct, strBankNo, iCheckType);
    if (strKind == "FTE" || strKind == "FTU" || strKind == "FTI" || strKind == "FTF")
        return 1;
    return 3;
}

void CheckAcct(CString strPayAcct, CString strRecvAcct)
{
    // With check type 0 the three-character prefix alone decides, so the empty bank number is
    // never used and no table is read.
    if (IsFreeTradeOrNra(CheckAcctKind(strPayAcct, "", 0)) ||
        IsFreeTradeOrNra(CheckAcctKind(strRecvAcct, "", 0)))
        throw CTranExcpPlus("1099", "收付款账号不允许是自贸区和NRA开头的账号", ERR_B_I__VFY);
}

// Requires the paying account to be registered with status "00", for the listed flows only. A
// corporate row settles the matter, good or bad; the personal table is read only when there is
// none.
void CheckDBAcct(CString strAcct, CString strBankNo, CString strMFlow)
{
    static const char* const kCheckedFlows[] = {"11", "12", "13", "21", "22", "31"};
    // Only the first two characters of the flow count, so "1234" is checked as "12" and "4100" is
    // not checked.
    const CString strFlow = strMFlow.Left(2);
    bool bChecked = false;
    for (const char* f : kCheckedFlows)
        bChecked = bChecked || strFlow == f;
    if (!bChecked)
        return;

    CNEW_CORPACCT corp;
    int nResult = ReadAcct(corp, strBankNo, strAcct);
    if (nResult == zub::eSQLRtnOK) {
        if (corp.m_ACCTSTATUS.asString() != "00")
            throw CTranExcpPlus("1008", kPayStateWrong, ERR_B_I__VFY);
        return;
    }
    if (nResult != entity::kRowNotFound)
        throw CDBExcpPlus(nResult, kCorpReadFailed, ERR_B);
    CNEW_PERSONACCT person;
    nResult = ReadAcct(person, strBankNo, strAcct);
    // Absent from both tables means the account was never reported to the centre, which is a
    // refusal and not a database failure.
    if (nResult == entity::kRowNotFound)
        throw CTranExcpPlus("1008", "自贸区业务付款账号为FT账号或NRA账号时必须先报送至中心", ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, kPersonReadFailed, ERR_B);
    if (person.m_ACCTSTATUS.asString() != "00")
        throw CTranExcpPlus("1008", kPayStateWrong, ERR_B_I__VFY);
}

// Checks the receiving account for transaction type "01" only. Unlike CheckDBAcct, it reads just
// the table named by strAcctType, so an account held in the other table counts as not found.
void CheckRecvDBAcct(CString strAcct, CString strBankNo, CString strTransType, CString strAcctType)
{
    if (strTransType != "01")
        return;
    int nResult = 0;
    // The row objects live only inside their branches, so the status and the matching failure text
    // are carried out for the shared tests below. The status is judged only after the read is
    // known to have succeeded.
    std::string strStatus;
    const char* szReadFailed = nullptr;
    if (strAcctType == "1") {
        CNEW_CORPACCT corp;
        nResult = ReadAcct(corp, strBankNo, strAcct);
        strStatus = corp.m_ACCTSTATUS.asString();
        szReadFailed = kCorpReadFailed;
    } else if (strAcctType == "2") {
        CNEW_PERSONACCT person;
        nResult = ReadAcct(person, strBankNo, strAcct);
        strStatus = person.m_ACCTSTATUS.asString();
        szReadFailed = kPersonReadFailed;
    } else {
        throw CTranExcpPlus("1008", "未知账号类型", ERR_B_I__VFY);
    }
    if (nResult == entity::kRowNotFound)
        throw CTranExcpPlus("1008", "中心账号库中找不到对应的收款账号", ERR_B_I__VFY);
    if (nResult != zub::eSQLRtnOK)
        throw CDBExcpPlus(nResult, szReadFailed, ERR_B);
    if (strStatus != "00")
        throw CTranExcpPlus("1008", "收款账号在中心的账号状态不正确", ERR_B_I__VFY);
}

// Splits the additional field into 21-character items, a 6-character nature and a 15-digit amount,
// and inserts one detail row for each. An empty field is valid and writes nothing. The caller's
// earlier writes share the connection's unit of work, so a failed insert undoes them as well.
void InsertAndCheckFTTransType(CString strWorkdate, CString strSubdate, CString strSendBank,
                               CString strSeqNo, CString strOverHead, CString strMFlow,
                               CString strQorCode)
{
    const int nLen = strOverHead.GetLength();
    if (nLen == 0)
        return;
    // Checked before the first insert, so a field of the wrong length writes no rows. A length of
    // 42 gives items at offsets 0 and 21, numbered 1 and 2 in m_FLOWNO.
    if (nLen % 21 != 0)
        throw CTranExcpPlus("1099", "附加域不满足6位交易性质+15位交易金额规则", ERR_B_I__VFY);
    for (int nItem = 0; nItem * 21 < nLen; ++nItem) {
        const CString strNature = strOverHead.Mid(nItem * 21, 6);
        const CString strAmount = strOverHead.Mid(nItem * 21 + 6, 15);
        if (!IsNumberString(strAmount)) {
            CString strErr;
            strErr.Format("附加域交易性质[%s]对应的金额非法", static_cast<const char*>(strNature));
            throw CTranExcpPlus("1099", strErr, ERR_B_I__VFY);
        }
        CFTTRANSTYPELST row;
        row.m_WRKDATE = static_cast<const char*>(strWorkdate);
        row.m_SUBDATE = static_cast<const char*>(strSubdate);
        row.m_TRANSCODE = static_cast<const char*>(strQorCode);
        row.m_SNODENO = static_cast<const char*>(strSendBank);
        row.m_SNDEQ = static_cast<const char*>(strSeqNo);
        row.m_TRANSTYPE = static_cast<const char*>(strNature);
        // The digits carry two implied decimals: "000000000012345" is stored as 123.45.
        row.m_MONEY = std::strtod(strAmount, nullptr) / 100.0;
        row.m_FLOWNO = nItem + 1;
        const int nResult = row.insert();
        if (nResult == zub::eSQLRtnOK)
            continue;
        // Everything the handler wrote in this unit of work goes with it.
        entity::dbConn().rollback();
        // A duplicate key is reported as a repeated ticket with code 1001, apart from genuine
        // database failures.
        if (nResult == entity::kRowDuplicate)
            throw CTranExcpPlus("1001", "重票", ERR_B__DUP);
        throw CDBExcpPlus(nResult, "插入自贸区交易性质明细表失败", ERR_B);
    }
}

// Checks each item against the limit for its nature, then the sum against the transaction amount.
// It expects the 21-character layout that InsertAndCheckFTTransType enforces and does not test
// length or digits itself. Each nature needs a limit row with status "00", even when its limit is
// zero.
void CheckFTTransTypeAmtLimit(CString strOverHead, double dMoney)
{
    double dAllAmt = 0;
    const int nLen = strOverHead.GetLength();
    for (int nPos = 0; nPos < nLen; nPos += 21) {
        const CString strNature = strOverHead.Mid(nPos, 6);
        const double dAmount = std::strtod(strOverHead.Mid(nPos + 6, 15), nullptr) / 100.0;
        CFTTRANSTYPEAMTLIMIT limit;
        limit.m_TRANSTYPE = static_cast<const char*>(strNature);
        const int nResult = limit.findByPK();
        if (nResult == entity::kRowNotFound) {
            CString strErr;
            strErr.Format("交易性质金额上限控制表未录入交易性质[%s]", static_cast<const char*>(strNature));
            throw CTranExcpPlus("1099", strErr, ERR_B_I__VFY);
        }
        if (nResult != zub::eSQLRtnOK)
            throw CDBExcpPlus(nResult, "查找交易种类金额上限控制失败", ERR_B_I__DB);
        if (limit.m_STATUS.asString() != "00") {
            CString strErr;
            strErr.Format("交易性质[%s]金额上限控制未生效", static_cast<const char*>(strNature));
            throw CTranExcpPlus("1099", strErr, ERR_B_I__VFY);
        }
        const double dLimit = limit.m_AMTLIMIT.val();
        // A limit of zero, within the tolerance, means no upper bound. With a limit of 500.00, an
        // amount of 500.00 passes and 500.01 is refused.
        if ((dLimit > 0.000001 || dLimit < -0.000001) && dAmount > dLimit) {
            CString strErr;
            strErr.Format("交易性质[%s]金额大于上限金额[%f]", static_cast<const char*>(strNature), dLimit);
            throw CTranExcpPlus("1099", strErr, ERR_B_I__VFY);
        }
        dAllAmt += dAmount;
    }
    Trace2(9, __FILE__, __LINE__, "dMoney=[%f],dAllAmt=[%f]\n", dMoney, dAllAmt);
    // The tolerance absorbs binary rounding: 0.10 plus 0.20 comes out slightly above 0.30 as
    // doubles and must still pass. A sum below dMoney is accepted.
    if (dAllAmt - dMoney > 0.000001) {
        CString strErr;
        strErr.Format("交易性质总金额[%f]大于交易金额[%f]", dAllAmt, dMoney);
        throw CTranExcpPlus("1099", strErr, ERR_B_I__VFY);
    }
}

void CheckTransType(CString strMFlow, CString QorCode)
{
}

void CheckMFlowAcct(CString strMFlow, CString strPayerAcct, CString strRecvAcct, CString SendBankno,
                    CString RecvBankno)
{
}
