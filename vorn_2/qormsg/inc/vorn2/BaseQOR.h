// vorn2::CBaseQOR: the message object of the second tree.
//
// As the first tree's (BaseQOR.h) without the out-form: the header fields,
// the check value, the body file, the state and the error text. Failures are
// recorded, never thrown: SetErrMsg sets m_strErrMsg to the text itself (no
// identifier prefix), writes it with Trace at level 0 and sets m_nStatus 1.
// FromString accepts any initiating sub-system. Results: 0 success, 1
// failure, unless an operation says otherwise. Objects are deleted through
// CBaseQOR*.
#pragma once

#include "cstring.h"
#include "vorn2/QORMsg.h"

namespace vorn2 {

class CBaseQOR;

class CBaseMsg {
public:
    virtual CBaseQOR* MakeQOR(int) = 0;
    virtual int ToString(CString& strMsg, int nFlag) = 0;
    virtual int GetBodyFilePath(CString& strFilePath) { return -1; }
    virtual const char* GetRefMsgID() { return nullptr; }
    virtual int LoadFromQOR(CBaseQOR*) = 0;

protected:
    ~CBaseMsg() = default;
};

class CBaseQOR : public CBaseMsg {
public:
    // Empty strings, blank initiator and destination, priority '9', send time
    // now (GetTime "YYYYMMDDHHMMSS"), status 0, MAC state -1.
    CBaseQOR();

    CBaseQOR* MakeQOR(int) override { return nullptr; }
    // The whole message text: 0; else 1 (or the body writer's result) with
    // the error text set. A body of 20,480 bytes or more (nFlag 0) travels in
    // a body file, which then becomes the message's file block.
    int ToString(CString& strMsg, int nFlag) override;
    // -1 without a body file; else 0 and its path.
    int GetBodyFilePath(CString& strPath) override;
    // Trims the reference identifier on the right; null when then empty.
    const char* GetRefMsgID() override;
    int LoadFromQOR(CBaseQOR*) override { return 1; }
    virtual ~CBaseQOR();

    virtual int ToQORParse(QORMsg& msg, int nFlag);
    // Send time empty or 14 characters of a date from 1900 and a valid time;
    // a body-file mark with a path. 0, or 1 with the error text.
    virtual int CheckIntegrality();
    // Empties type, addresses, identifiers and work date, initiator blank,
    // priority '9', file marks 0, then InitBody().
    virtual void Init();
    virtual void InitBody() = 0;
    virtual int BodyToString(CString& strBody, int nFlag) = 0;
    virtual int BodyFromString(const char* szBody, int nFlag) = 0;
    // From the body file when the message has one ("%s报文:读取报文体失败"
    // when it cannot be read whole; "报文编号[%s]:读取报文体失败[%s]" when
    // its content is refused), else from the first tag block.
    virtual int BodyFromParse(QORMsg& msg, int nFlag);
    virtual int BodyFromMsgBusData(QORBusinessData* pBusData, int nFlag) = 0;
    virtual int BodyToParse(QORMsg& msg, int nFlag) = 0;
    virtual int BodyToMsgBusData(QORBusinessData* pBusData, int nFlag) = 0;
    virtual int BodyCheckIntegrality() = 0;
    virtual int MsgToFile(CString&) { return 1; }
    // -1 when no file exists at strPath; else marks the body file, 0.
    virtual int SetBodyFilePath(const CString& strPath);
    virtual int MakeMsgMac(int) { return 0; }
    // -1 -> 0 (or -2 when MakeMsgMac disagrees with the check value).
    virtual int CheckMsgMac();

    // The object of a text, or null when the codec refuses the text or its
    // type has no class (traced at level 1 as "报文解析异常:错误码[%s],错误信息[%s]").
    // The caller deletes it and reads m_nStatus first.
    static CBaseQOR* FromString(const char* msg, int nFlag);
    static CBaseQOR* FromQORMsg(QORMsg& msg, int nFlag);

    // Records a failure: the text (at most 1,023 bytes, never cut through a
    // double-byte character), Trace level 0, status 1.
    void SetErrMsg(const char* szfmt, ...) __attribute__((format(printf, 2, 3)));

    // MD5 check values as 32 lower-case hex digits; MakeFileMac gives 32
    // "1" and -1 when the file cannot be digested.
    static int MakeFileMac(const char* szFilePath, const char* szKey, CString& strMac);
    static int MakeStrMac(const char* szInput, int nLen, CString& strMac);

    CString m_strQORCode;
    char m_cSubSysID;
    CString m_strScrAddr;
    char m_cDstSubSysID;
    CString m_strDstAddr;
    CString m_strMsgID;
    CString m_strMsgRefID;
    CString m_strWorkDateH;
    char m_cPriLevel;
    CString m_strSendTime;
    CString m_strReserve;
    CString m_strMAC;
    CString m_strErrMsg;
    int m_nStatus;

protected:
    int m_bExistFileBlock;
    int m_bFileFalg;
    CString m_strFilePath;
    int m_nMacStatus;

public:
    int GetMacStatus() const { return m_nMacStatus; }
    int GetFileFlag() const { return m_bFileFalg; }
    void SetFileFlag(int bFlag) { m_bFileFalg = bFlag; }
};

// A file holding one whole message text turned into a text whose body lies
// in a new body file (under $DSFBIGMSGPATH): header + "{F:" + path + "}" +
// tail. 0, or 1 with strErrMsg set (a partly written body file removed).
// With bDelete the source file is removed after success.
int MakeQORMsgFromFile(CString& strMsg, CString& strFilePath, CString& strErrMsg, int bDelete);

} // namespace vorn2
