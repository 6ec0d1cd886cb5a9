// QORBusinessData: one tag block "{2::NAME:value:NAME:value}" of a message
// text, and the tag access on which the tag dictionary and every message
// class rest.
//
// Tags keep the order in which they were read or added; repeated names read
// from a text are all kept, and a lookup by name finds the first (names are
// compared exactly, case included). Values are held decoded; the text form
// escapes them (QORText.h). Failures are thrown as CommException: -1 for a
// structural fault, a missing or mis-sized tag, -2 for a value of the wrong
// kind; the texts name the tag as "(" + name + ")".
//
// Boolean results are non-zero for true. Failures, the limits and kinds
// checked and the bank-number tags follow the block's dialect (QORDialect.h;
// the texts below are the first tree's).
#pragma once

#include "QORDialect.h"
#include "cstring.h"
#include "dlist.h"

// An amount in the typed tag access; it travels as whole hundredths.
typedef double AMOUNT;

struct TagAndValue {
    CString tagName;
    CString tagValue;
};

class QORBusinessData {
public:
    // Without a text: an empty block. With one: reads it; the text must begin
    // with "{2:" ("非正文块") and holds the block up to its first "}"
    // ("正文块没有结束符"); a tag name without its closing colon before the
    // "}" is refused with "正文格式错误". Text between "{2:" and the first
    // colon is skipped. The layout is read by QORTagBlock.h, the rule the
    // password mask reads by too.
    explicit QORBusinessData(const char* lpBlock = nullptr);
    // The same with another tree's dialect (QORDialect.h).
    QORBusinessData(const QORDialect& d, const char* lpBlock);
    virtual ~QORBusinessData();
    QORBusinessData(const QORBusinessData&) = delete;
    QORBusinessData& operator=(const QORBusinessData&) = delete;

    // The block's text and its length: 4 plus, per tag, the name's length,
    // 2 and the escaped value's length.
    CString ToString() const;
    // Writes the text and a NUL; buffer holds GetLength() + 1 bytes.
    void ToString(char* buffer) const;
    int GetLength() const;

    // The tag lookup. A tag that is absent or empty: false with value
    // unchanged when bOptional is non-zero, else -1 "缺少TAG". Then, when
    // nMinLen or nMaxLen is non-zero, -1 "长度小于%d" / "长度大于%d" for a
    // value outside the non-zero limits (bytes of the stored value); then the
    // kind test (1 date, 2 Chinese text, 3 number, 4 bank
    // number; others none), -2
    // "格式错误". A value that passes is copied into value: true.
    int GetTag(const char* lpName, CString& value, int bOptional, int tagType, int nMinLen,
               int nMaxLen);
    // The same, copying the value and its NUL into the caller's buffer, which
    // must hold it.
    int GetTag(const char* lpName, char* value, int bOptional, int tagType, int nMinLen,
               int nMaxLen);
    // Kind 3 (number), then the value read as a decimal integer.
    int GetTag(const char* lpName, int& value, int bOptional, int nMinLen, int nMaxLen);
    // Kind 0, then the value's first character.
    int GetTag(const char* lpName, char& value, int bOptional, int nMinLen, int nMaxLen);
    // Kind 3, then the value read as hundredths: 12345 is 123.45, 5 is 0.05.
    int GetTag(const char* lpName, AMOUNT& value, int bOptional, int nMinLen, int nMaxLen);
    // Name and value of the tag at position index (from 0); false outside.
    int GetTag(int index, CString& name, CString& value);

    // Appends a tag; false, with nothing changed, when the name is already in
    // the block. Values of the bank-code tags (SBN, 52A, RBN, 58A, OSB, ORB,
    // ORO, OPO, OBN, ECD, EBN, SND, CHB, 53A, 58B, GBN, PBN, in any case) are
    // stored left-justified in at least 14 characters ("%-14s").
    int AddTag(const char* name, const char* value);
    int AddTag(const char* name, int value);      // "%d"
    int AddTag(const char* name, char value);     // "%c"
    int AddTag(const char* name, AMOUNT value);   // value * 100, "%.0f"
    // Replaces the value of the first tag of that name; false when absent.
    int SetTag(const char* name, const char* value);
    // Removes the first tag of that name; false when absent.
    int DeleteTag(const char* name);
    int GetTagCount() const;

private:
    TagAndValue* Find(const char* lpName) const;
    void Append(TagAndValue* pTag);

    // Tags in text order; the list owns them. Mutable: walking moves the
    // list's cursor, which is no change of the block.
    mutable DList<TagAndValue> m_Tags;
    const QORDialect* m_pDialect;
};
