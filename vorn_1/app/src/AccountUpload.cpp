/*
 * Checks a single detail of an account upload against the rules listed for its upload kind, and
 * applies it to the corporate or personal account table. CheckDetail and ApplyDetail both return
 * an empty string for success and otherwise the reason for refusing the detail; unexpected
 * database results are thrown instead. ApplyDetail runs none of the checks, so a caller that needs
 * the rules to hold must call CheckDetail first.
 */
#include "AccountUpload.h"

#include "NEW_CORPACCT.h"
#include "NEW_PERSONACCT.h"
#include "QORText.h"

namespace upload {

namespace {

bool In(const CString& s, std::initializer_list<const char*> set)
{
    for (const char* p : set)
        if (s == p)
            return true;
    return false;
}

// Constrains account type '1' alone: there "05" passes while "5" and "A1" fail. An empty or
// different type passes whatever the industry holds.
bool IndustryOk(const UploadDetail& d)
{
    if (d.strAccType.IsEmpty() || d.strAccType[0] != '1')
        return true;
    const CString& s = d.strIndSort;
    return s.GetLength() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
}

// The declared kinds that fit an account's prefix.
bool KindMatches(const CString& strDerived, const CString& strDeclared)
{
    // An unused second slot is nullptr, which the loop skips before comparing. FTE accepts just
    // "11", while NOR accepts "41" or "00".
    static const struct {
        const char* derived;
        const char* declared[2];
    } kKinds[] = {
        {"FTE", {"11", nullptr}}, {"FTU", {"12", nullptr}}, {"FTI", {"13", nullptr}},
        {"FTN", {"21", nullptr}}, {"FTF", {"22", nullptr}}, {"NRA", {"31", nullptr}},
        {"NOR", {"41", "00"}},
    };
    for (const auto& k : kKinds)
        if (strDerived == k.derived)
            for (const char* d : k.declared)
                if (d != nullptr && strDeclared == d)
                    return true;
    return false;
}

// The blank returned for an empty string equals none of the codes tested here, so empty input is
// handled as unrecognised without indexing it.
char First(const CString& s) { return s.IsEmpty() ? ' ' : s[0]; }

bool Passes(UploadCheck check, const UploadDetail& d, const CString& strDerived, const CString& strSender)
{
    switch (check) {
    case CHK_INDUSTRY:
        return IndustryOk(d);
    case CHK_NO_FREE_TRADE:
        return !In(strDerived, {"FTE", "FTU", "FTI", "FTN", "FTF", "NRA"});
    case CHK_KIND_MATCH:
        return KindMatches(strDerived, d.strAccKind);
    case CHK_PERSONAL_FT:
        // FTI and FTF accounts must be of type '2', and the next case ties FTE, FTU and FTN to
        // '1'. Other kinds pass both.
        return !In(strDerived, {"FTI", "FTF"}) || First(d.strAccType) == '2';
    case CHK_CORPORATE_FT:
        return !In(strDerived, {"FTE", "FTU", "FTN"}) || First(d.strAccType) == '1';
    case CHK_CLS_DIGITS:
        return IsNumberString(d.strClsBankNO) != 0;
    case CHK_BANK_DIGITS:
        return IsNumberString(d.strBankCode) != 0;
    case CHK_OWN_BANK:
        return d.strClsBankNO == strSender;
    }
    return true;
}

const char* Reason(UploadCheck check)
{
    switch (check) {
    case CHK_INDUSTRY:
        return "行业分类长度错误或者非数字";
    case CHK_NO_FREE_TRADE:
        return "不允许上传自贸区账号";
    case CHK_KIND_MATCH:
        return "账号与账号种类不匹配";
    case CHK_PERSONAL_FT:
    case CHK_CORPORATE_FT:
        return "账号和账号类型不匹配";
    case CHK_CLS_DIGITS:
        return "清算行行号必须都是数字";
    case CHK_BANK_DIGITS:
        return "银行机构代码必须都是数字";
    case CHK_OWN_BANK:
        return "不能变更其他行的帐号";
    }
    return "";
}

// Serves both tables because the two row classes share these field names. A missing row or a
// duplicate key concerns this one detail and is returned as a reason; other failures are thrown.
template <class Row> CString Apply(const UploadKind& kind, const UploadDetail& d)
{
    Row row;
    row.m_BANKNO = static_cast<const char*>(d.strClsBankNO);
    row.m_ACCT = static_cast<const char*>(d.strAccount);
    row.m_ACCTNAME = static_cast<const char*>(d.strAccName);
    row.m_BANKNAME = static_cast<const char*>(d.strClsBankName);
    row.m_AGENNAME = static_cast<const char*>(d.strOpenBankName);
    row.m_AGENCYNO = static_cast<const char*>(d.strBankCode);
    row.m_ACCTSTATUS = static_cast<const char*>(d.strAccStatus);
    // Unless the upload kind declares account kinds, "00" is stored and strAccKind is ignored.
    row.m_ACCTKIND = kind.bDeclaredKind ? static_cast<const char*>(d.strAccKind) : "00";
    row.m_PROFETYPE = static_cast<const char*>(d.strIndSort);
    int nRet;
    bool bNeedsRow = true;
    switch (First(d.strChangeStyle)) {
    case '0':
        nRet = row.insert();
        bNeedsRow = false;
        break;
    case '1':
        nRet = row.updateByPK();
        break;
    case '9':
        nRet = row.deleteByPK();
        break;
    default: {
        CString strReason;
        strReason.Format("无法识别的账户变更类型[%c]", First(d.strChangeStyle));
        return strReason;
    }
    }
    // A change or delete that met no row did nothing: the detail failed.
    if (nRet == zub::eSQLRtnOK && bNeedsRow && row.affactedRows() == 0)
        nRet = zub::eSQLRtnNotFound;
    switch (nRet) {
    case zub::eSQLRtnOK:
        return CString();
    case zub::eSQLRtnNotFound:
        return "数据库中找不到相应账号记录";
    case zub::eSQLRtnDuplicate:
        return "主键重复(该账号已存在)";
    default:
        throw CDBExcpPlus(nRet, ERR_DB_BANKACCT_UPD, ERR_B_I__DB);
    }
}

} // namespace

// Checks run in the order of kind.checks and the first failure gives the reason, so reordering
// them changes what is reported. With nChecks at 0 every detail passes.
CString CheckDetail(const UploadKind& kind, const UploadDetail& d, const CString& strDerived,
                    const CString& strSender)
{
    for (size_t i = 0; i < kind.nChecks; ++i)
        if (!Passes(kind.checks[i], d, strDerived, strSender))
            return Reason(kind.checks[i]);
    return CString();
}

// The account type picks the table. An unknown or empty type is logged as a warning and refused
// before any row is touched.
CString ApplyDetail(const UploadKind& kind, const UploadDetail& d, CTransLibPlus& lib)
{
    switch (First(d.strAccType)) {
    case '1':
        return Apply<CNEW_CORPACCT>(kind, d);
    case '2':
        return Apply<CNEW_PERSONACCT>(kind, d);
    default: {
        lib.WriteLog(ERR_UNKNOWN_ACCT_TYPE, LOGTYP_WAR);
        CString strReason;
        strReason.Format("无法识别的账户类型[%c]", First(d.strAccType));
        return strReason;
    }
    }
}

} // namespace upload
