// QORDialect: what the two trees' message codecs do differently, so that one
// codec (blocks, tag block, parse walk and assembly) serves both.
//
// The first tree's codec raises CommException with "(" + tag + ")" behind
// the text, checks every non-zero length limit, checks the Chinese kind and
// writes the header's out-form; the second tree's raises CQORSException
// "1501" with "--tag(" + tag + ")", checks only positive limits, leaves the
// Chinese kind unchecked, writes the out-form blank, pads four more
// bank-number tags and keeps its body files under its own directory (the
// only folder whose files its file blocks may name). Each
// block and message object keeps the dialect it was made with.
#pragma once

#include "cstring.h"

class QORBusinessData;

struct QORDialect {
    // Raises a codec failure (the tag name may be null); never returns.
    void (*Raise)(int iCode, const char* lpTagName, const char* lpErrText);
    // Kind 1 (date; also the header's work date) and kind 3 (digits).
    int (*IsDate)(const char* p);
    int (*IsNumber)(const char* p);
    // Kind 2 (Chinese text); null when the kind is not checked.
    int (*IsChinese)(const char* p);
    // Kind 4 (bank number: digits, then padding blanks); null when the kind
    // is not checked.
    int (*IsBankNo)(const char* p);
    // Non-zero: a length limit is checked only when it is above 0 (else
    // whenever it is not 0).
    int bPositiveLimitsOnly;
    // Bank-number tags (any case), stored "%-14s"; null-terminated.
    const char* const* ppBankTags;
    // The text for a header block whose position 141 is not "}".
    const char* szHeaderNoEnd;
    // Non-zero: the header writes its out-form member; 0: always blank.
    int bWriteOutForm;
    // The result of GetTag for a tag found and of AddTag for a tag added.
    int nTrue;
    // A new unique name for a body file moved out of the text.
    CString (*NewBodyFileName)();
    // Whether the file a text's file block names may be read as its body:
    // it lies in a folder where this tree keeps the files that travel with
    // messages. A file block naming any other file is never read.
    bool (*IsMessageFile)(const char* szPath);
    // A new tag block of this dialect, read from lpBlock when it is given.
    QORBusinessData* (*NewBusinessData)(const char* lpBlock);
};

const QORDialect& FirstTreeDialect();

// d.Raise, for the compiler's knowledge that it does not return.
[[noreturn]] void RaiseCodec(const QORDialect& d, int iCode, const char* lpTagName,
                             const char* lpErrText);
