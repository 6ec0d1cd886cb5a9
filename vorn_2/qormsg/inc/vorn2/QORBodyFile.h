// QORBodyFile: the body file of the second tree's body-file messages (819,
// 820, 821, 824, 836, 867, 919): one complete tag block written in three
// steps (head, fixed-width records, "}") into
// <directory>/<today YYYYMMDD>/<sequence number trimmed>, where the
// directory is the configured big-message path or the type's default. The
// message text then carries "{F:" + path + "}" instead of its tags.
//
// The head's values and the records are escaped as tag values are (":" "{"
// "}" "%"), so that a reader takes the file back as the message's tag block
// whatever the names hold. Every failure raises CQORSException "2999" with
// the text kept in m_strTemp; a failed write closes the file first; no
// operation removes the file.
#pragma once

#include "CFile.h"
#include "cstring.h"

#include <initializer_list>
#include <utility>

namespace vorn2 {

class QORBodyFile {
public:
    QORBodyFile(const char* szWriteFail, const char* szTailFail)
        : m_fpMsg(nullptr), m_szWriteFail(szWriteFail), m_szTailFail(szTailFail)
    {
    }
    ~QORBodyFile() { delete m_fpMsg; }
    QORBodyFile(const QORBodyFile&) = delete;
    QORBodyFile& operator=(const QORBodyFile&) = delete;

    CFile* m_fpMsg;
    CString m_strMsgBodyFilePath;
    CString m_strTemp;

protected:
    // Forms the path (szDefaultDir null: $DSFBIGMSGPATH, else that
    // directory, when no big-message path is configured) and opens the file
    // created or emptied, its day directory created with it (a private
    // file: CFile::OpenPrivate).
    void OpenBodyFile(const CString& strName, const char* szDefaultDir);
    // "{2:" and ":NAME:value" per pair, values escaped; ":" + szDetailTag +
    // ":" behind them when szDetailTag is given.
    void WriteHead(std::initializer_list<std::pair<const char*, CString>> tags,
                   const char* szDetailTag);
    // One record of nLen bytes, escaped.
    void WriteRecord(const char* pRecord, int nLen);
    // "}" and close.
    void WriteTail();

private:
    [[noreturn]] void Fail(const char* szText);
    void WriteOrFail(const CString& strData, const char* szText);

    const char* m_szWriteFail;
    const char* m_szTailFail;
};

// The bank number as the heads carry it: "%-14s".
CString BankField(const CString& strBank);

} // namespace vorn2
