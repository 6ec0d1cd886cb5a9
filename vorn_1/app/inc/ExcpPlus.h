// The business exception family built on the root exceptions, and the two
// enumerations that drive a handler's reaction to a failure.
//
// Every exception carries a four-character return code and a text (the
// root CQORSException). CCommonExcp adds an error index of the error table
// and an error kind (ERR_TYPE); the kind tells a handler's outer catch how
// to react (record, answer, system-log row, exception queue). CTranExcpPlus
// is a business refusal or result, CDBExcpPlus a database failure;
// CMsgExcpPlus a message that cannot be parsed or built (not a CCommonExcp);
// CCommuException a failure of a destination node ("8000", "9301").
//
// Index of an exception built from a code and a text: such an exception
// still carries an index that the error table holds (ERR_BUSI_OTHERS for
// the business classes, ERR_DB_GEN for CDBExcpPlus, ERR_MSG_PARSE_FATAL for
// CMsgExcpPlus), so a caller that rebuilds an exception from getidx() never
// reads outside the table and never turns a failure into the success code
// of index 0. An index given to a constructor outside the table is replaced
// the same way.
//
// Thrown by value, caught by reference; copies share their texts.
#pragma once

#include "ErrTbl.h"
#include "Exception.h"
#include "cstring.h"

enum ERR_TYPE {
    ERR_FATAL = 0,
    ERR_I = 1,
    ERR_B = 2,
    ERR_U = 3,
    ERR_B_I__DB = 4,
    ERR_B_I__VFY = 5,
    ERR_B_U__SND = 6,
    ERR_B_U__DB = 7,
    ERR_B__DUP = 8,
    ERR_B__SUC = 9,
    ERR_I__SUC = 10,
    ERR_B_UNKNOWN = 11
};

// Kind of a log entry; stored in SYSLOG.LOGTYPE as "0", "2", "9", "P".
enum LOGTYPE {
    LOGTYP_GEN = 0,
    LOGTYP_WAR = 1,
    LOGTYP_ERR = 2,
    LOGTYP_TIP = 3,
    LOGTYP_MAX = 4
};

// The character SYSLOG.LOGTYPE holds for a kind ('9' for a kind outside
// the four).
char LogTypeChar(LOGTYPE type);

class CCommonExcp : public CQORSException {
public:
    // Code "%04d" of the index's code, the index's text.
    CCommonExcp(QORSMSGIDX idx, ERR_TYPE errtype);
    // Code "%04d" of nCode, the given text.
    CCommonExcp(int nCode, const CString& strInfo, ERR_TYPE errtype);
    // Both texts as given.
    CCommonExcp(const CString& strCode, const CString& strInfo, ERR_TYPE errtype);
    // The index's code; text "%s--%s" of the index's text and strAdd.
    CCommonExcp(QORSMSGIDX idx, const CString& strAdd, ERR_TYPE errtype);
    // The index's code; text "%s[sqlcode = %d]" of the index's text and
    // nSqlCode.
    CCommonExcp(int nSqlCode, QORSMSGIDX idx, ERR_TYPE errtype);
    // The index, with code and text as given.
    CCommonExcp(QORSMSGIDX idx, const CString& strCode, const CString& strInfo, ERR_TYPE errtype);
    CCommonExcp(const CCommonExcp& other) = default;
    ~CCommonExcp() override;

    QORSMSGIDX getidx() const { return index; }
    ERR_TYPE gettype() const { return type; }
    // true when the exception was built from an index of the table; false
    // when it brought its own code and text and getidx() is the stand-in.
    bool IndexGiven() const { return m_bIndexGiven; }

    QORSMSGIDX index;
    ERR_TYPE type;

protected:
    // Replaces the stand-in index of an exception built without one.
    void SetDefaultIndex(QORSMSGIDX idx);

private:
    bool m_bIndexGiven;
};

class CTranExcpPlus : public CCommonExcp {
public:
    CTranExcpPlus(QORSMSGIDX idx, ERR_TYPE errtype) : CCommonExcp(idx, errtype) {}
    CTranExcpPlus(int nCode, const CString& strInfo, ERR_TYPE errtype)
        : CCommonExcp(nCode, strInfo, errtype) {}
    CTranExcpPlus(const CString& strCode, const CString& strInfo, ERR_TYPE errtype)
        : CCommonExcp(strCode, strInfo, errtype) {}
    CTranExcpPlus(QORSMSGIDX idx, const CString& strAdd, ERR_TYPE errtype)
        : CCommonExcp(idx, strAdd, errtype) {}
    CTranExcpPlus(QORSMSGIDX idx, const CString& strCode, const CString& strInfo, ERR_TYPE errtype)
        : CCommonExcp(idx, strCode, strInfo, errtype) {}
    CTranExcpPlus(const CTranExcpPlus& other) = default;
    ~CTranExcpPlus() override;
};

class CDBExcpPlus : public CCommonExcp {
public:
    CDBExcpPlus(QORSMSGIDX idx, ERR_TYPE errtype) : CCommonExcp(idx, errtype) {}
    CDBExcpPlus(int nCode, const CString& strInfo, ERR_TYPE errtype);
    CDBExcpPlus(const CString& strCode, const CString& strInfo, ERR_TYPE errtype);
    CDBExcpPlus(QORSMSGIDX idx, const CString& strAdd, ERR_TYPE errtype)
        : CCommonExcp(idx, strAdd, errtype) {}
    CDBExcpPlus(int nSqlCode, QORSMSGIDX idx, ERR_TYPE errtype)
        : CCommonExcp(nSqlCode, idx, errtype) {}
    CDBExcpPlus(QORSMSGIDX idx, const CString& strCode, const CString& strInfo, ERR_TYPE errtype)
        : CCommonExcp(idx, strCode, strInfo, errtype) {}
    CDBExcpPlus(const CDBExcpPlus& other) = default;
    ~CDBExcpPlus() override;
};

class CMsgExcpPlus : public CMsgException {
public:
    // Code and text of the index.
    explicit CMsgExcpPlus(QORSMSGIDX idx);
    // Code of the index, the given text.
    CMsgExcpPlus(QORSMSGIDX idx, const CString& strInfo);
    // The index, with code and text as given.
    CMsgExcpPlus(QORSMSGIDX idx, const CString& strCode, const CString& strInfo);
    // Code and text as given.
    CMsgExcpPlus(const CString& strCode, const CString& strInfo);
    // Code "%04d" of nCode, the given text.
    CMsgExcpPlus(int nCode, const CString& strInfo);
    CMsgExcpPlus(const CMsgExcpPlus& other) = default;
    ~CMsgExcpPlus() override;

    QORSMSGIDX getidx() const { return ErrIndex; }

    QORSMSGIDX ErrIndex;
};

class CCommuException : public CQORSException {
public:
    CCommuException(const CString& strCode, const CString& strInfo)
        : CQORSException(strCode, strInfo) {}
    CCommuException(const CCommuException& other) = default;
    ~CCommuException() override;
};
