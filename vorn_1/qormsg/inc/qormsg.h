// QORMsg: a message text taken apart into its blocks, and the builder that
// puts the text together again.
//
// A text is a sequence of blocks "{K:...}" (header {1:, batch {B:, tag
// blocks {2:, tail {C:, file block {F:path}, and unknown blocks kept
// verbatim); text between blocks is skipped. Reading fills a QORMsg; every
// refusal ends the reading and is thrown as CommException (code -1) with the
// text that names the fault. Writing lays out header, body and tail and fills
// the six-digit length field; a body of 20,480 bytes or more is first moved
// into a new body file ("mbd", directory QORSBODYPATH) and the text carries
// the file block instead.
//
// Besides the format's own checks the reader compares the header's length
// field with the text it read (from the header's "{" to the end of the tail,
// or of the text when no tail follows) and refuses a text whose field
// disagrees, so a cut or padded text is not taken for a whole message. A
// text whose body is held in a body file is exempt: its receiver replaces
// the file block's path by a local one before reading it.
//
// A tag block or an unknown block ends at the first "}" behind its "{", and
// a "{" inside it opens another block that ends there too. Reading takes
// time linear in the text's length: a text whose blocks together would hold
// more than four times its bytes (blocks opened inside blocks, deep) is
// refused, "不能识别的块嵌套过多" at an unknown block, "正文块嵌套过多" at a
// tag block.
//
// A QORMsg is made for one reading or one writing; it owns its blocks.
#pragma once

#include "CommException.h"
#include "QORBlocks.h"
#include "QORBusinessData.h"
#include "QORDialect.h"
#include "cstring.h"
#include "dlist.h"

class QORMsg {
public:
    // An empty message with no body file; with a text, reads it (Init). A
    // failed reading propagates as CommException, with what was read released.
    explicit QORMsg(const char* pMsg = nullptr);
    // The same with another tree's dialect (QORDialect.h): its blocks, its
    // failures and its body files.
    QORMsg(const QORDialect& d, const char* pMsg);
    QORMsg(const QORMsg&) = delete;
    QORMsg& operator=(const QORMsg&) = delete;
    virtual ~QORMsg() = default;

    // Drops the tag blocks, business headers and unknown blocks, resets
    // header, tail and batch block to unused, then reads pMsg when given. The
    // body file and the raw body are left as they are.
    void Init(const char* pMsg = nullptr);
    // Reads the blocks of a text into the message.
    void Patch(const char* pMsg);

    QORMsgHeader* GetMsgHeader() { return &m_Header; }
    QORMsgTail* GetMsgTail() { return &m_Tail; }
    QORBatHeader* GetBatHeader() { return &m_BatHeader; }

    int GetBusinessDataCnt() const { return static_cast<int>(m_BusiDatas.size()); }
    int GetBusinessHeaderCnt() const { return static_cast<int>(m_BusiHeaders.size()); }
    int GetUnknowBlockCnt() const { return static_cast<int>(m_UnknowBlocks.size()); }
    // The unknown block at index, or null outside the list.
    const CString* GetUnknowBlock(int index) const;
    // The tag block at index; at index == count a new empty one, appended;
    // null beyond.
    QORBusinessData* GetBusinessData(int index);
    // The same for business headers (a new one has a blank pay priority).
    QORBusinessHeader* GetBusinessHeader(int index);

    int IsBodyInFile() const { return m_bBodyInFile; }
    // The body file's path into name and true when the body is in a file.
    int GetBodyFileName(CString& name) const;
    // Keeps the path and marks the body as held in a file; true.
    int SetBodyFileName(const char* name);
    // Moves a body of 20,480 bytes or more (counting a body already in a file
    // as its file block) into a body file: a new unique "mbd" file in
    // QORSBODYPATH when strFileName is empty, else strFileName. On success
    // the tag blocks and business headers are dropped, the body file is set,
    // "报文文件111[path]" is printed to standard output and the result is
    // true. A small body, or a file that cannot be created or written whole
    // (it is then deleted), gives false and changes nothing.
    int ChangeBodyInFile(CString& strFileName);

    // The body (bNoFileBlock 0: a body in a file as its file block; non-zero:
    // the body file's content, -1 "打开报文体文件失败" when it cannot be read).
    virtual CString GetBody(int bNoFileBlock);
    virtual int GetBodyLength(int bNoFileBlock);
    // Writes the body into buffer (GetBodyLength bytes and a NUL); returns
    // the number of bytes written.
    virtual int GetBody(char* buffer, int bNoFileBlock);
    // The whole text. With bNoFileBlock 0 a large body is moved into a body
    // file first; the length field holds the text's length ("%06d"; a text
    // longer than the field can hold carries 999999).
    virtual CString ToString(int bNoFileBlock);
    // Body length plus 178 (header and tail).
    virtual int GetLength(int bNoFileBlock);
    // Writes the text into buffer (GetLength + 1 bytes) without moving the
    // body and without filling the length field; returns the bytes written.
    virtual int ToString(char* buffer, int bNoFileBlock);
    // Appends the text from ptr to the first "}" after it to the unknown
    // blocks; -1 "一个不能识别的块没有结束符" without one.
    virtual void ProcUnknowBlock(const char* ptr);

    // Offsets of the first "{1:" and the first "}" after it; false when
    // either is missing. The pointer form gives the header in place or null.
    static int FindMsgHeader(const char* pMsg, int& nStartPos, int& nEndPos);
    static const QORHeaderMap* FindMsgHeader(const char* pMsg);
    static int FindMsgTail(const char* pMsg, int& nStartPos, int& nEndPos);
    static const QORTailMap* FindMsgTail(const char* pMsg);
    // "{F:" + name + "}".
    static CString BuildFileBlock(const char* name);

    enum { HEAD_TAIL_LEN = 178, BODY_FILE_THRESHOLD = 20480, MAX_TEXT_LEN = 999999 };

private:
    CString ReadBodyFile();
    // Appends the text from ptr to pEnd (its "}") to the unknown blocks.
    void KeepUnknowBlock(const char* ptr, const char* pEnd);
    void CheckLengthField(const char* pHeader, const char* pEnd);

    const QORDialect* m_pDialect;
    int m_bBodyInFile;
    CString m_strFileName;
    CString m_strBody;
    QORMsgHeader m_Header;
    QORMsgTail m_Tail;
    QORBatHeader m_BatHeader;
    DList<QORBusinessData> m_BusiDatas;
    DList<QORBusinessHeader> m_BusiHeaders;
    DList<CString> m_UnknowBlocks;
};
