// CQORDetailFile: the machinery shared by the message types whose details
// travel as fixed-width lines in a body file behind the text -- the account
// uploads 205 and 215 (read by the centre) and the detail download replies
// 614 and 514 (built by the centre).
//
// Body file: "{2:" and the head tags (the codec's tag block: values escaped,
// SBN and RBN blank-filled to 14), then ":DET:", then the records of W bytes
// each with nothing between them, then "}" as the last byte. Its length is
// therefore detail start + n * W + 1.
//
// Build mode (constructed with 1): ReadForBuildMsg opens a new detail work
// file ("dtl" in QORSDETAILPATH); AppendDetail writes one record with one
// unbuffered write; the first ToString (or BodyToParse, MsgToFile) makes the
// body file ("mbd" in QORSBODYPATH) from the head fields and the work file,
// deletes the work file and leaves build mode; the text then carries the
// file block naming the body file, and GetBodyFilePath names it for the
// transport. A failed MakeBodyFile leaves no body file and stays in build
// mode.
//
// Read mode (made by the factory): BodyFromParse takes the received body
// file (205 and 215 also take an inline tag block, copied into a work file),
// DetailStart reads the head (in the first 200 or 250 bytes) and positions
// at the first record, GetNextDetail gives 0 and a record, 2 at the closing
// "}", 1 on any error. 205 and 215 refuse a head whose DTN does not match
// the records in the file; 614 and 514 read on.
//
// Every failure returns 1 and records its text (SetErrMsg); no exception
// leaves these classes. IsBodyInFile (205, 215) is -1 when the body came in
// a file and 0 otherwise, so only file uploads wait for the upload window.
#pragma once

#include "BaseQOR.h"
#include "CFile.h"
#include "FixedRecord.h"
#include "cstring.h"

#include <cstddef>

// One head tag of a detail-file class, in reading and writing order.
struct DetailHeadTag {
    const char* szTag;
    int bOptional;       // absent or empty allowed: the member keeps its value
    int nKind;           // TagKind of the value test
    int nMin;            // length limits in bytes (0: not tested)
    int nMax;
    bool bTrim;          // white space at both ends removed after reading
    bool bSkipEmpty;     // written only when not empty, cut to nMax bytes
    const char* szText;  // failure text behind the type and "报文"
};

// The head tag bound to one object's member.
struct DetailHeadBound {
    const DetailHeadTag* tag;
    CString* pStr;
    char* pChr;
};

// What distinguishes the two families: the uploads (205, 215) and the
// download replies (614, 514).
struct DetailFileKind {
    const char* szType;  // "205"
    int nWidth;          // record width W
    int nHeadWindow;     // bytes in which ":DET:" must be found
    bool bUpload;        // count test, inline body, head read again, texts
};

class CQORDetailFile : public CBaseQOR {
public:
    ~CQORDetailFile() override;

    int ReadForBuildMsg();
    int EndBuildMsg();
    int DetailStart();
    void RemoveAttachFile();
    int IsBodyInFile() const { return m_bBodyInFile; }
    const CString& GetBodyFile() const { return m_strBodyFilePath; }

    int ToString(CString& strMsg, int nFlag) override;
    int GetBodyFilePath(CString& strFilePath) override;
    int SetBodyFilePath(const CString& strFilePath) override;
    int MsgToFile(CString& strFileName) override;
    void InitBody() override;
    int BodyToString(CString& strBody, int nFlag) override;
    int BodyFromString(const char* szBody, int nFlag) override;
    int BodyFromParse(QORMsg& Parse, int nFlag) override;
    int BodyFromMsgBusData(QORBusinessData* pBusData, int nFlag) override;
    int BodyToParse(QORMsg& Parse, int nFlag) override;
    int BodyToMsgBusData(QORBusinessData* pBusData, int nFlag) override;
    int BodyCheckIntegrality() override { return 0; }

protected:
    CQORDetailFile(const DetailFileKind& kind, int bBuildMsg);

    // The class's head tags bound to its members; at most kMaxHead.
    virtual size_t BindHead(DetailHeadBound* rows) = 0;
    enum { kMaxHead = 8 };

    // 1 with the "not open" text when no work or body file is open.
    int CheckOpen();
    // Writes one record line of W bytes.
    int AppendLine(const char* line);
    // Reads the next record line of W bytes: 0, 2 at "}", 1 on error.
    int ReadLine(char* line);

    CString m_strBodyFilePath;
    int m_bBodyInFile;
    int m_bBuildMsg;
    CFile* m_fpDetai;
    int m_nPosDetailStart;

private:
    int MakeBodyFile();
    int LoadAllTag();
    int HeadToBlock(CString& strHead);
    void CloseFile();
    void Fail(int nText, const char* szArg = nullptr);

    const DetailFileKind& m_kind;
};

// The typed face of a detail-file class D with record R: D declares
// kKind, kHead (DetailHeadRow<D>) and kRecordMap (FixedField<R>).
template <class D> struct DetailHeadRow {
    DetailHeadTag tag;
    CString D::*pStr;
    char D::*pChr;
};

template <class D, class R> class CQORDetailMsg : public CQORDetailFile {
public:
    // Reads the next record: 0 and rec, 2 at the closing "}", 1 on error.
    int GetNextDetail(R& rec)
    {
        char line[FixedWidth(D::kRecordMap)];
        int nRet = ReadLine(line);
        if (nRet == 0)
            FixedReadLine(D::kRecordMap, line, rec);
        return nRet;
    }

protected:
    explicit CQORDetailMsg(int bBuildMsg) : CQORDetailFile(D::kKind, bBuildMsg) {}

    int AppendRecord(const R& rec)
    {
        char line[FixedWidth(D::kRecordMap)];
        FixedWriteLine(D::kRecordMap, rec, line);
        return AppendLine(line);
    }

    size_t BindHead(DetailHeadBound* rows) override
    {
        D& self = static_cast<D&>(*this);
        size_t n = 0;
        for (const DetailHeadRow<D>& r : D::kHead)
            rows[n++] = DetailHeadBound{&r.tag, r.pStr ? &(self.*r.pStr) : nullptr,
                                        r.pChr ? &(self.*r.pChr) : nullptr};
        return n;
    }
};

// Replaces ':', '{' and '}' by '?' in a free-text field of a download
// record; the second byte of a double-byte character is left alone.
void DetailReplaceMarks(CString& strField);
