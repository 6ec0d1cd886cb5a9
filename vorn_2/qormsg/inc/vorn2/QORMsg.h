// The second tree's message codec: the first tree's codec (qormsg.h,
// QORBlocks.h, QORBusinessData.h, QORText.h) run with the second tree's
// dialect. What differs:
// - every failure is CQORSException "1501" whose text ends, when a tag is
//   known, in "--tag(" + name + ")";
// - a header without "}" at position 141 is "报头块定长格式有误"; the header's
//   out-form is read but always written blank; work dates and kind-1 tags
//   are checked as dates from 1900 (vorn2::IsDateString), kind-3 tags as
//   digits only (vorn2::IsNumberString); kind 2 is not checked;
// - length limits are checked only when above 0;
// - 52B, 52C, 82A and 88A are bank-number tags too ("%-14s");
// - GetTag gives -1 for a tag found, AddTag -1 for a tag added;
// - a body of 20,480 bytes or more goes to a new file
//   MakeExclusiveFilePath($DSFBIGMSGPATH, "mbd") (a date directory below it).
// The escaping of tag values is the first tree's (Encode, Decode,
// GetEncodedLen).
#pragma once

#include "QORText.h"
#include "cstring.h"
// Angle brackets: the first tree's codec header, not a second-tree one.
#include <QORBlocks.h>
#include <QORBusinessData.h>
#include <QORDialect.h>
#include <qormsg.h>

namespace vorn2 {

using ::Decode;
using ::Encode;
using ::GetEncodedLen;
using ::QORBatHeader;
using ::QORBusinessHeader;
using ::QORMsgHeader;
using ::QORMsgTail;
using ::TagAndValue;

const QORDialect& SecondTreeDialect();

// Raises CQORSException "1501" with lpErrText (empty when null) followed,
// when lpTagName is given, by "--tag(" + lpTagName + ")"; iCode is not used.
[[noreturn]] void ThrowMsgException(int iCode, const char* lpTagName, const char* lpErrText);

// A tag block of the second tree.
class QORBusinessData : public ::QORBusinessData {
public:
    explicit QORBusinessData(const char* lpBlock = nullptr)
        : ::QORBusinessData(SecondTreeDialect(), lpBlock)
    {
    }
};

// A message of the second tree: its tag blocks are vorn2::QORBusinessData.
class QORMsg : public ::QORMsg {
public:
    explicit QORMsg(const char* pMsg = nullptr) : ::QORMsg(SecondTreeDialect(), pMsg) {}

    QORBusinessData* GetBusinessData(int index)
    {
        return static_cast<QORBusinessData*>(::QORMsg::GetBusinessData(index));
    }
};

} // namespace vorn2
