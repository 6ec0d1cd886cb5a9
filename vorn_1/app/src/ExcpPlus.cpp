/*
 * Builds exceptions that carry a code, a message text and an error-table index. The helpers format
 * code and text, and the constructors differ in which parts they take from ErrTbl and which from
 * the caller. An index the table does not hold is replaced in the stored index, by ERR_BUSI_OTHERS
 * in CCommonExcp and by ERR_MSG_PARSE_FATAL in CMsgExcpPlus. CDBExcpPlus builds on CCommonExcp and
 * then puts its own default index in place.
 */
#include "ExcpPlus.h"

namespace {

CString CodeOf(int nCode)
{
    // Pads to four characters, sign included, and never cuts: 12 gives "0012", -1 gives "-001",
    // 12345 stays "12345".
    CString s;
    s.Format("%04d", nCode);
    return s;
}

CString TextOf(QORSMSGIDX idx)
{
    // A null text from the table becomes an empty string, so callers can format the result without
    // a check.
    const char* text = ErrTbl::getmsg(idx);
    return CString(text ? text : "");
}

// An index the table holds; anything else becomes the stand-in.
QORSMSGIDX Valid(QORSMSGIDX idx, QORSMSGIDX standIn)
{
    return ErrTbl::isValid(idx) ? idx : standIn;
}

CString Joined(QORSMSGIDX idx, const CString& strAdd)
{
    CString s;
    // %s needs plain character pointers, hence the casts; the temporary from TextOf lives until
    // Format returns.
    s.Format("%s--%s", static_cast<const char*>(TextOf(idx)), static_cast<const char*>(strAdd));
    return s;
}

CString WithSqlCode(QORSMSGIDX idx, int nSqlCode)
{
    CString s;
    s.Format("%s[sqlcode = %d]", static_cast<const char*>(TextOf(idx)), nSqlCode);
    return s;
}

} // namespace

char LogTypeChar(LOGTYPE type)
{
    // Indexed by the enum's value, so a new log type needs its character here at the same
    // position; a value out of range gives '9'.
    static const char kChars[] = "029P";
    return (type >= LOGTYP_GEN && type < LOGTYP_MAX) ? kChars[type] : '9';
}

// Code and text are looked up with idx as given; only the stored index falls back when the table
// does not hold it.
CCommonExcp::CCommonExcp(QORSMSGIDX idx, ERR_TYPE errtype)
    : CQORSException(CodeOf(ErrTbl::getid(idx)), TextOf(idx)),
      index(Valid(idx, ERR_BUSI_OTHERS)), type(errtype), m_bIndexGiven(ErrTbl::isValid(idx))
{
}

CCommonExcp::CCommonExcp(int nCode, const CString& strInfo, ERR_TYPE errtype)
    : CQORSException(CodeOf(nCode), strInfo), index(ERR_BUSI_OTHERS), type(errtype),
      m_bIndexGiven(false)
{
}

CCommonExcp::CCommonExcp(const CString& strCode, const CString& strInfo, ERR_TYPE errtype)
    : CQORSException(strCode, strInfo), index(ERR_BUSI_OTHERS), type(errtype),
      m_bIndexGiven(false)
{
}

CCommonExcp::CCommonExcp(QORSMSGIDX idx, const CString& strAdd, ERR_TYPE errtype)
    : CQORSException(CodeOf(ErrTbl::getid(idx)), Joined(idx, strAdd)),
      index(Valid(idx, ERR_BUSI_OTHERS)), type(errtype), m_bIndexGiven(ErrTbl::isValid(idx))
{
}

// The SQL code shows only in the text, for instance "[sqlcode = -1]" at its end; the exception's
// code remains the table's id.
CCommonExcp::CCommonExcp(int nSqlCode, QORSMSGIDX idx, ERR_TYPE errtype)
    : CQORSException(CodeOf(ErrTbl::getid(idx)), WithSqlCode(idx, nSqlCode)),
      index(Valid(idx, ERR_BUSI_OTHERS)), type(errtype), m_bIndexGiven(ErrTbl::isValid(idx))
{
}

CCommonExcp::CCommonExcp(QORSMSGIDX idx, const CString& strCode, const CString& strInfo,
                         ERR_TYPE errtype)
    : CQORSException(strCode, strInfo), index(Valid(idx, ERR_BUSI_OTHERS)), type(errtype),
      m_bIndexGiven(ErrTbl::isValid(idx))
{
}

CCommonExcp::~CCommonExcp() = default;

void CCommonExcp::SetDefaultIndex(QORSMSGIDX idx)
{
    if (!m_bIndexGiven)
        index = idx;
}

CTranExcpPlus::~CTranExcpPlus() = default;

CDBExcpPlus::CDBExcpPlus(int nCode, const CString& strInfo, ERR_TYPE errtype)
    : CCommonExcp(nCode, strInfo, errtype)
{
    // The base constructor used here leaves m_bIndexGiven false, so the index always becomes
    // ERR_DB_GEN.
    SetDefaultIndex(ERR_DB_GEN);
}

CDBExcpPlus::CDBExcpPlus(const CString& strCode, const CString& strInfo, ERR_TYPE errtype)
    : CCommonExcp(strCode, strInfo, errtype)
{
    SetDefaultIndex(ERR_DB_GEN);
}

CDBExcpPlus::~CDBExcpPlus() = default;

CMsgExcpPlus::CMsgExcpPlus(QORSMSGIDX idx)
    : CMsgException(CodeOf(ErrTbl::getid(idx)), TextOf(idx)),
      ErrIndex(Valid(idx, ERR_MSG_PARSE_FATAL))
{
}

CMsgExcpPlus::CMsgExcpPlus(QORSMSGIDX idx, const CString& strInfo)
    : CMsgException(CodeOf(ErrTbl::getid(idx)), strInfo), ErrIndex(Valid(idx, ERR_MSG_PARSE_FATAL))
{
}

CMsgExcpPlus::CMsgExcpPlus(QORSMSGIDX idx, const CString& strCode, const CString& strInfo)
    : CMsgException(strCode, strInfo), ErrIndex(Valid(idx, ERR_MSG_PARSE_FATAL))
{
}

CMsgExcpPlus::CMsgExcpPlus(const CString& strCode, const CString& strInfo)
    : CMsgException(strCode, strInfo), ErrIndex(ERR_MSG_PARSE_FATAL)
{
}

CMsgExcpPlus::CMsgExcpPlus(int nCode, const CString& strInfo)
    : CMsgException(CodeOf(nCode), strInfo), ErrIndex(ERR_MSG_PARSE_FATAL)
{
}

CMsgExcpPlus::~CMsgExcpPlus() = default;

CCommuException::~CCommuException() = default;
