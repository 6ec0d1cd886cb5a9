// The message-class pattern, written once for every message type.
//
// A message class CQORnnn derives (through CQORTagMsg<CQORnnn>) from
// CBaseQOR, declares one CString member per body tag and one constant table,
// its tag list: for each tag in text order the dictionary row, whether it is
// mandatory (0) or optional (-1) when read, the member that holds it, and the
// type's own step after that row, if any. The pattern then gives:
// - InitBody: every listed member emptied.
// - BodyFromMsgBusData: the rows read in order through TagInfo::gettag; the
//   first failure ends the read with the error text set (SetErrMsg), status
//   1 and result 1; members after the failing row keep their values. Tags
//   the list does not name are ignored. A null block gives 1, no error text.
// - BodyToMsgBusData: the rows added in order through TagInfo::addtag (the
//   padding and cutting stay in the members); an empty member is left out.
//   A null block gives 1.
// - BodyToParse (into the message's first tag block), BodyToString,
//   BodyFromString, BodyCheckIntegrality (0).
// Steps a type may take after a row:
// - QOR_STEP_BILL_NO: a non-empty bill number must be a number string; else
//   the read ends with "QORnnn报文取" + the row's description + "出错".
// - QOR_STEP_REMARK_BLANK: an empty remark becomes one blank, and the line
//   "m_strRemark {gettag} = [%s]\n" is printed to standard output.
// CQORInfoBackMsg adds the slot SetQORMsgInfoBack, which the payment types
// and the business receipts have: it copies info.strEntCode into the
// sender address.
//
// The literal scheme (CQORLiteralMsg) serves the types that name their tags
// themselves instead of through the dictionary: each row gives the tag name,
// its kind and length limits, whether it may be missing, the member and the
// type's own error text. A read stores the value untrimmed; the first failed
// row sets its error text (the codec's reason is dropped) and gives 1. A
// write adds every row with QORBusinessData::AddTag, an empty value too,
// unless the row is marked to be left out when empty.
//
// QOR_REGISTER_CLASS(CQORnnn, "nnn") defines the creator CQORnnncreator and
// its one static instance CQORnnn___LINE__, which registers the type in the
// factory before main and removes it at normal program end.
#pragma once

#include "BaseQOR.h"
#include "QORFactory.h"
#include "cstring.h"
#include "taginfo.h"

#include <cstddef>

enum QORRowStep {
    QOR_STEP_NONE = 0,
    QOR_STEP_BILL_NO = 1,
    QOR_STEP_REMARK_BLANK = 2,
};

// A row of a type's tag list, bound to the member of class D that holds it.
template <class D> struct QORTagRow {
    TI_IDX idx;
    int flag;  // 0 mandatory, -1 optional when read
    CString D::*member;
    QORRowStep step;
};

// A row resolved to the member of one object; the engine's working form.
struct QORBoundTag {
    TI_IDX idx;
    int flag;
    CString* value;
    QORRowStep step;
};

// The engine shared by every message class.
namespace qortag {
// Reads the bound rows; 0, or 1 with msg's error text set. szType names the
// class in the bill-number text.
int ReadRows(CBaseQOR& msg, const char* szType, QORBusinessData* pBusData,
             const QORBoundTag* rows, size_t nRows);
// Adds the bound rows; 0, or 1 for a null block.
int WriteRows(QORBusinessData* pBusData, const QORBoundTag* rows, size_t nRows);
} // namespace qortag

// Argument of SetQORMsgInfoBack; the message classes use only strEntCode.
struct SQORMsgInfo {
    CString strSubCode;
    CString strEntCode;
    CString strReqSeqNo;
    CString strDate;
    CString strControNO;
    int nFlag = 0;
};

// What every tag-block message class does the same way, whatever its tag
// list: the body as text and as the first block of a parsed message, both
// through the class's BodyToMsgBusData / BodyFromMsgBusData, and no
// cross-field check.
class CQORBlockMsg : public CBaseQOR {
public:
    int BodyToParse(QORMsg& parse, int nFlag) override;
    int BodyToString(CString& strBody, int nFlag) override;
    // A text that is no tag block sets the codec's reason as the error text
    // and gives 1.
    int BodyFromString(const char* szBody, int nFlag) override;
    int BodyCheckIntegrality() override { return 0; }
};

template <class D> class CQORTagMsg : public CQORBlockMsg {
public:
    void InitBody() override
    {
        for (size_t i = 0; i < D::kTagCount; ++i)
            (Self().*D::kTags[i].member).Empty();
    }

    int BodyFromMsgBusData(QORBusinessData* pBusData, int) override
    {
        QORBoundTag rows[D::kTagCount];
        Bind(rows);
        return qortag::ReadRows(*this, D::kQORType, pBusData, rows, D::kTagCount);
    }

    int BodyToMsgBusData(QORBusinessData* pBusData, int) override
    {
        QORBoundTag rows[D::kTagCount];
        Bind(rows);
        return qortag::WriteRows(pBusData, rows, D::kTagCount);
    }


private:
    D& Self() { return static_cast<D&>(*this); }

    void Bind(QORBoundTag* rows)
    {
        for (size_t i = 0; i < D::kTagCount; ++i) {
            const QORTagRow<D>& r = D::kTags[i];
            rows[i] = QORBoundTag{r.idx, r.flag, &(Self().*r.member), r.step};
        }
    }
};

// A row of a literal tag list.
template <class D> struct QORLiteralRow {
    const char* name;
    int kind;       // TagKind of taginfo.h
    int minLen;
    int maxLen;
    int optional;   // 0 mandatory, 1 may be missing or empty
    CString D::*member;
    const char* errText;
    bool skipEmpty; // left out of the block when empty
};

struct QORBoundLiteral {
    const char* name;
    int kind;
    int minLen;
    int maxLen;
    int optional;
    CString* value;
    const char* errText;
    bool skipEmpty;
};

namespace qortag {
// Reads the bound literal rows; 0, or 1 with the failing row's error text
// set on msg.
int ReadLiterals(CBaseQOR& msg, QORBusinessData* pBusData, const QORBoundLiteral* rows, size_t nRows);
// Adds them; 0, or 1 for a null block.
int WriteLiterals(QORBusinessData* pBusData, const QORBoundLiteral* rows, size_t nRows);
} // namespace qortag

// The literal scheme's class frame; D gives kLiterals and kLiteralCount.
template <class D> class CQORLiteralMsg : public CQORBlockMsg {
public:
    void InitBody() override
    {
        for (size_t i = 0; i < D::kLiteralCount; ++i)
            (Self().*D::kLiterals[i].member).Empty();
    }

    int BodyFromMsgBusData(QORBusinessData* pBusData, int) override
    {
        QORBoundLiteral rows[D::kLiteralCount];
        Bind(rows);
        return qortag::ReadLiterals(*this, pBusData, rows, D::kLiteralCount);
    }

    int BodyToMsgBusData(QORBusinessData* pBusData, int) override
    {
        QORBoundLiteral rows[D::kLiteralCount];
        Bind(rows);
        return qortag::WriteLiterals(pBusData, rows, D::kLiteralCount);
    }


protected:
    D& Self() { return static_cast<D&>(*this); }

    void Bind(QORBoundLiteral* rows)
    {
        for (size_t i = 0; i < D::kLiteralCount; ++i) {
            const QORLiteralRow<D>& r = D::kLiterals[i];
            rows[i] = QORBoundLiteral{r.name, r.kind, r.minLen, r.maxLen, r.optional,
                                      &(Self().*r.member), r.errText, r.skipEmpty};
        }
    }
};

template <class D> class CQORInfoBackMsg : public CQORTagMsg<D> {
public:
    virtual int SetQORMsgInfoBack(const SQORMsgInfo& info, int nFlag)
    {
        this->m_strScrAddr = info.strEntCode;
        return 0;
    }
};

#define QOR_REGISTER_CLASS(cls, key)                                                    \
    class cls##creator : public CQORCreatorBase {                                       \
    public:                                                                             \
        explicit cls##creator(const char* szKey) : CQORCreatorBase(szKey) {}            \
        CBaseQOR* Create() override { return new cls; }                                 \
    };                                                                                  \
    static cls##creator cls##___LINE__(key)
