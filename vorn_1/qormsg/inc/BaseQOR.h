// CBaseMsg and CBaseQOR: the message object of the first tree.
//
// CBaseQOR holds the header fields of a message text, its checksum, its body
// file, its state and its error text; a message class derived from it
// (QORTagMsg.h) adds one member per body tag. FromString turns a text into
// the object of the text's message type (codec, then factory, then the
// class's body reader); ToString builds the text back, moving a large body
// into a body file. Failures are recorded, never thrown: m_nStatus becomes 1
// and m_strErrMsg reads "报文标识号为[identifier][reason]" (SetErrMsg, which
// also writes the text to the trace log at level 0).
//
// Results: 0 success, 1 failure, unless an operation says otherwise.
// nFlag is handed unchanged to the codec (its bNoFileBlock) and to the body
// operations; the system passes 0. Objects are deleted through CBaseQOR*.
#pragma once

#include "cstring.h"
#include "qormsg.h"

class CBaseQOR;
class QORMsgHeader;

class CBaseMsg {
public:
    virtual CBaseQOR* MakeQOR(int) = 0;
    virtual int ToString(CString& strMsg, int nFlag) = 0;
    // 0 and the path when a body file has to travel with the text, else -1.
    virtual int GetBodyFilePath(CString& strFilePath) { return -1; }
    virtual const char* GetRefMsgID() { return nullptr; }
    virtual int LoadFromQOR(CBaseQOR*) = 0;

protected:
    ~CBaseMsg() = default;
};

class CBaseQOR : public CBaseMsg {
public:
    // Empty strings, blank initiator, destination and out-form, priority
    // "9", send time now (YYYYMMDDHHMMSS), status 0, MAC status -1.
    CBaseQOR();

    CBaseQOR* MakeQOR(int) override { return nullptr; }
    // 0 and the text in strMsg; non-zero when the body writer or the codec
    // failed (error text set; strMsg untouched).
    int ToString(CString& strMsg, int nFlag) override;
    int GetBodyFilePath(CString& strFilePath) override;
    // Trims trailing blanks of the reference identifier in place; null when
    // it is then empty.
    const char* GetRefMsgID() override;
    int LoadFromQOR(CBaseQOR*) override { return 1; }
    virtual ~CBaseQOR();

    virtual int ToQORParse(QORMsg& Parse, int nFlag);
    // Send time empty or a valid YYYYMMDDHHMMSS, and a body-file mark with a
    // path: 0; else 1 with the error text set.
    virtual int CheckIntegrality();
    // Resets the header fields and the file marks, then InitBody().
    virtual void Init();
    virtual void InitBody() = 0;
    virtual int BodyToString(CString& strBody, int nFlag) = 0;
    virtual int BodyFromString(const char* szBody, int nFlag) = 0;
    // Reads the body from a read message: from its body file when it has
    // one ("%s报文:读取报文体失败" when that cannot be read whole or parsed),
    // else from its first tag block.
    virtual int BodyFromParse(QORMsg& Parse, int nFlag);
    virtual int BodyFromMsgBusData(QORBusinessData* pBusData, int nFlag) = 0;
    virtual int BodyToParse(QORMsg& Parse, int nFlag) = 0;
    virtual int BodyToMsgBusData(QORBusinessData* pBusData, int nFlag) = 0;
    virtual int BodyCheckIntegrality() = 0;
    virtual int MsgToFile(CString&) { return 1; }
    // -1 when no file of that path exists; else marks the body file, 0.
    virtual int SetBodyFilePath(const CString& strFilePath);
    virtual int MakeMsgMac(int) { return 0; }
    virtual int CheckMsgMac();

    // The object of a text, or null when the codec refuses the text or its
    // type has no class (the reason printed to standard output as
    // "报文解析异常：错误码%d,错误信息%s"). An object whose body or initiator
    // flag was refused is returned with status 1. The caller deletes it.
    // A header with a byte that is not GBK (GbkText.h) is refused (null); a
    // byte that is not GBK elsewhere in the text (or in its body file) is a
    // refused body: "报文第%d字节起不是GBK字符[%s]" with the offset from 1
    // and the bytes there, escaped, a password's masked (SecretTags.h); so
    // is a tag value that is not GBK on its own (a half character at its end
    // pairing with the byte after it): "TAG[%s]的值不是GBK字符[%s]", a
    // password's bytes as stars. Every handler thus refuses such a text as
    // badly formed before any value of it is used.
    static CBaseQOR* FromString(const char* msg, int nFlag);
    // The object of a read message, or null when its type has no class.
    static CBaseQOR* FromQORMsg(QORMsg& Parse, int nFlag);
    // The header of a text that FromString refuses whole (its body cut
    // short, say), so that its sender still hears of the refusal: true, and
    // the header read into h, when the text begins with a whole header block
    // whose fields are each GBK and which names a sender; else false.
    static bool ReadHeader(const char* msg, QORMsgHeader& h);

    void SetErrMsg(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    static void MakeMD5InputPacket(const char* szBody, const char* szKey, CString& strPacket);
    static void MakeStrMac(const char* szInput, int nLen, CString& strMac);
    static int MakeFileMac(const char* szFilePath, const char* szKey, CString& strMac);

    int GetFileFlag() const { return m_bFileFalg; }
    void SetFileFlag(int bFlag) { m_bFileFalg = bFlag; }

    CString m_strQORCode;
    char m_cSubSysID;
    CString m_strScrAddr;
    char m_cDstSubSysID;
    CString m_strDstAddr;
    char m_cOutForm;
    CString m_strMsgID;
    CString m_strMsgRefID;
    CString m_strWorkDateH;
    char m_cPriLevel;
    CString m_strSendTime;
    CString m_strReserve;
    CString m_strMAC;
    CString m_strErrMsg;
    int m_nStatus;
    int m_bExistFileBlock;
    int m_bFileFalg;
    CString m_strFilePath;
    int m_nMacStatus;
};

// Turns a file holding a whole message text into a text whose body lies in a
// new body file: header (copied unchanged) + "{F:" + body file + "}" + tail.
// 0 on success; 1 with strErrMsg set on failure (the new body file is then
// deleted). With bDelete the source file is deleted after success.
int MakeQORMsgFromFile(CString& strMsg, const CString& strFilePath, CString& strErrMsg, int bDelete);
// The same with another tree's body-file names.
int MakeQORMsgFromFile(CString& strMsg, const CString& strFilePath, CString& strErrMsg, int bDelete,
                       const QORDialect& d);
