// The engine of the second tree's message classes: a class is its constant
// tables (body tags, detail record layout, texts) and this engine walks them.
//
// Body tags are read and written through the dictionary (TagInfo.h) in the
// order of the class's table. Detail records are fixed-width texts carried
// as the value of one detail tag (DF2, DET or DTM), n records one after the
// other; a record field shorter than its slot is left-aligned and
// blank-padded, a longer one cut (never through a double-byte character),
// and each field read back is trimmed. Classes with a body file
// (QORBodyFile.h) write the same tag block into a file instead.
//
// Reading never throws to the caller: every codec failure becomes the
// message's error text (SetErrMsg) and the result 1. A message that carries
// no details (count 0 and no detail tag) reads back with an empty list, so
// every message the centre builds reads back through its own class.
#pragma once

#include "Exception.h"
#include "cstring.h"
#include "dlist.h"
#include "vorn2/BaseQOR.h"
#include "vorn2/QORFactory.h"
#include "vorn2/TagInfo.h"
#include "vorn2/Trace.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace vorn2 {

// A body tag of class T: its dictionary row, its member, how it is read.
template <class T> struct TagField {
    TI_IDX idx;
    CString T::*member;
    int bOptional;          // read as optional
    const char* szLabel;    // printed with the value after reading; null: nothing
};

// A field of a fixed-width detail record R.
template <class R> struct RecField {
    int nOffset;
    int nWidth;
    CString R::*field;
    const char* szMapName;  // the field of the record structure ("szDetNo")
    const char* szLabel;    // printed (or traced) per record when read; may be null
};

// How a class of detail records R reads, writes and reports them.
template <class R> struct DetailScheme {
    const char* szType;             // "819"
    TI_IDX detailTag;               // TI_DF2, TI_DET or TI_DTM
    int bDetailOptional;            // an absent detail tag is no error of the reader
    int bDetailNeedsCount;          // written only when the count equals the records
    const RecField<R>* pFields;
    int nFields;
    int nWidth;                     // record width
    const char* szNoDetail;         // the text of a count of 0 or less
    const char* szLengthMismatch;   // the text of a wrong length, %d %d
    int bComputedFirst;             // its numbers: computed, actual (else actual, computed)
    int nCountLine;                 // 0 none; 1 "批量回执明细记录数..."; 2 "实际明细长度..."
    int nRecordPrint;               // 0 none; 1 labels to standard output; 2 labels traced at 9
    const char* szPackPrefix;       // the lines Detail2String prints; null: none
    const char* szReadStart;        // printed when reading starts; null: nothing
    const char* szDetailLabel;      // printed with the detail value; null: nothing
    int bTraceReadError;            // a read failure is also traced at level 1
};

// The decimal value of a count text (its leading digits; 0 without any).
int CountValue(const CString& strCount);
// The value cut to nWidth bytes, never through a double-byte character.
CString FitField(const CString& strValue, int nWidth);

// The detail-record half of a message class: the list of records R (owned),
// its packing into the detail text and back.
template <class R> class CQORDetailMsg : public CBaseQOR {
public:
    // Packs the list into n * width characters; 1 (text unchanged) when the
    // list is empty.
    int Detail2String(CString& strDetail)
    {
        int n = static_cast<int>(m_lstDetail.size());
        if (n < 1)
            return 1;
        const int w = m_scheme.nWidth;
        CString strText(' ', n * w);
        char* p = strText.GetBuffer(0);
        int k = 0;
        if (m_lstDetail.start()) {
            do {
                R* pRec = m_lstDetail.get();
                for (int i = 0; i < m_scheme.nFields; ++i) {
                    const RecField<R>& f = m_scheme.pFields[i];
                    CString strValue = FitField(pRec->*(f.field), f.nWidth);
                    char* pSlot = p + k * w + f.nOffset;
                    memcpy(pSlot, (const char*)strValue, static_cast<size_t>(strValue.GetLength()));
                    if (m_scheme.szPackPrefix != nullptr)
                        printf("%spMap->%s[%s],nLen[%d]\n", m_scheme.szPackPrefix, f.szMapName,
                               pSlot, strValue.GetLength());
                }
                ++k;
            } while (m_lstDetail.fwd());
        }
        strDetail = strText;
        return 0;
    }
    // Replaces the list by the nDetTotal records of strDetail; 1 with the
    // error text (list untouched) for a count <= 0 or a wrong length.
    int String2Detail(const CString& strDetail, int nDetTotal)
    {
        if (nDetTotal <= 0) {
            this->SetErrMsg("%s", m_scheme.szNoDetail);
            return 1;
        }
        const int w = m_scheme.nWidth;
        const int nLen = strDetail.GetLength();
        // A count whose records could not fit any text saturates (a length
        // that never matches) instead of overflowing into one that might.
        const int nWant = nDetTotal > INT_MAX / w ? INT_MAX : nDetTotal * w;
        if (m_scheme.nCountLine == 1)
            printf("批量回执明细记录数[%d]，明细长度[%d]", nDetTotal, nWant);
        else if (m_scheme.nCountLine == 2)
            printf("实际明细长度[%d]，明细记录数[%d]，计算明细长度[%d]", nLen, nDetTotal, nWant);
        if (nLen != nWant) {
            if (m_scheme.bComputedFirst)
                this->SetErrMsg(m_scheme.szLengthMismatch, nWant, nLen);
            else
                this->SetErrMsg(m_scheme.szLengthMismatch, nLen, nWant);
            return 1;
        }
        m_lstDetail.cleanup();
        for (int k = 0; k < nDetTotal; ++k) {
            R* pRec = new R;
            for (int i = 0; i < m_scheme.nFields; ++i) {
                const RecField<R>& f = m_scheme.pFields[i];
                CString strValue = strDetail.Mid(k * w + f.nOffset, f.nWidth);
                strValue.Trim();
                pRec->*(f.field) = strValue;
                if (f.szLabel != nullptr && m_scheme.nRecordPrint == 1)
                    printf(f.szLabel, k + 1, (const char*)strValue);
                else if (f.szLabel != nullptr && m_scheme.nRecordPrint == 2)
                    Trace(9, f.szLabel, k + 1, (const char*)strValue);
            }
            AppendDetail(pRec);
        }
        return 0;
    }
    // Appends a record at the end; the list owns it.
    void AppendDetail(R* pRec)
    {
        if (m_lstDetail.root != nullptr) {
            m_lstDetail.current = m_lstDetail.root;
            m_lstDetail.lpos = m_lstDetail.count;
        }
        m_lstDetail.linkin(pRec);
    }

    DList<R> m_lstDetail;

protected:
    explicit CQORDetailMsg(const DetailScheme<R>& scheme) : m_lstDetail(1), m_scheme(scheme) {}

    // The detail tag, the count being strCount's value. A message without
    // details (count 0, no detail tag) reads back with an empty list.
    int ReadDetail(TagInfo& ti, CString& strDetail, const CString& strCount)
    {
        int n = CountValue(strCount);
        const char* szTag = TagInfo::tagname(m_scheme.detailTag);
        CString strProbe;
        int bPresent = ti.pBusData->GetTag(szTag, strProbe, 1, 0, 0, 0);
        if (!bPresent && n == 0) {
            m_lstDetail.cleanup();
            return 0;
        }
        ti.gettag(m_scheme.detailTag, strDetail, m_scheme.bDetailOptional ? 1 : 0);
        if (m_scheme.szDetailLabel != nullptr)
            printf(m_scheme.szDetailLabel, (const char*)strDetail);
        return String2Detail(strDetail, n) == 0 ? 0 : 1;
    }
    // The detail tag from the list: when the list holds records (and, where
    // the class says so, exactly as many as the count).
    int WriteDetail(TagInfo& ti, const CString& strCount)
    {
        int nRecords = static_cast<int>(m_lstDetail.size());
        if (nRecords < 1)
            return 0;
        if (m_scheme.bDetailNeedsCount) {
            int n = CountValue(strCount);
            if (n < 1 || n != nRecords)
                return 0;
        }
        CString strDetail;
        int nRet = Detail2String(strDetail);
        if (nRet == 0 && !strDetail.IsEmpty())
            ti.addtag(m_scheme.detailTag, strDetail);
        return nRet;
    }
    // A caught read failure: error text, level-1 trace where the class does.
    int ReadFailed(const CQORSException& e)
    {
        this->SetErrMsg("%s", (const char*)e.GetErrInfo());
        if (m_scheme.bTraceReadError)
            Trace2(1, "QORTagMsg.h", __LINE__, "%s", (const char*)e.GetErrInfo());
        return 1;
    }

    const DetailScheme<R>& m_scheme;
};

// Reads the tags of the table in order; throws the codec's exceptions.
template <class T> void ReadTags(T& obj, TagInfo& ti, const TagField<T>* pTags, int nTags)
{
    for (int i = 0; i < nTags; ++i) {
        const TagField<T>& f = pTags[i];
        ti.gettag(f.idx, obj.*(f.member), f.bOptional);
        if (f.szLabel != nullptr)
            printf(f.szLabel, (const char*)(obj.*(f.member)));
    }
}

// Writes the tags of the table in order.
template <class T> void WriteTags(T& obj, TagInfo& ti, const TagField<T>* pTags, int nTags)
{
    for (int i = 0; i < nTags; ++i)
        ti.addtag(pTags[i].idx, obj.*(pTags[i].member));
}

// The eight body operations of a class T whose body is the tags of
// T::kTags followed by its detail tag (when it has a scheme), on base B
// (CQORDetailMsg or a class derived from it).
template <class T, class B> class CQORTagMsgT : public B {
public:
    using B::B;

    int BodyToMsgBusData(QORBusinessData* pBusData, int nFlag) override
    {
        if (pBusData == nullptr)
            return 1;
        T& self = static_cast<T&>(*this);
        try {
            TagInfo ti(pBusData);
            WriteTags(self, ti, T::kTags, T::kTagCount);
            return this->WriteDetail(ti, self.*(T::kCount));
        } catch (CQORSException& e) {
            this->SetErrMsg("%s", (const char*)e.GetErrInfo());
            return 1;
        }
    }
    int BodyFromMsgBusData(QORBusinessData* pBusData, int nFlag) override
    {
        if (this->m_scheme.szReadStart != nullptr)
            printf("%s", this->m_scheme.szReadStart);
        if (pBusData == nullptr)
            return 1;
        T& self = static_cast<T&>(*this);
        try {
            TagInfo ti(pBusData);
            ReadTags(self, ti, T::kTags, T::kTagCount);
            return this->ReadDetail(ti, self.*(T::kDetail), self.*(T::kCount));
        } catch (CQORSException& e) {
            return this->ReadFailed(e);
        }
    }
    int BodyToParse(::vorn2::QORMsg& msg, int nFlag) override
    {
        return BodyToMsgBusData(msg.GetBusinessData(0), nFlag);
    }
    int BodyToString(CString& strMsg, int nFlag) override
    {
        QORBusinessData block;
        int nRet = BodyToMsgBusData(&block, nFlag);
        if (nRet == 0)
            strMsg = block.ToString();
        return nRet;
    }
    int BodyFromString(const char* szBody, int nFlag) override
    {
        QORBusinessData block(szBody);
        return BodyFromMsgBusData(&block, nFlag);
    }
    int BodyCheckIntegrality() override { return 0; }
    void InitBody() override
    {
        T& self = static_cast<T&>(*this);
        for (int i = 0; i < T::kTagCount; ++i)
            (self.*(T::kTags[i].member)).Empty();
        (self.*(T::kDetail)).Empty();
    }
};

} // namespace vorn2

namespace vorn2 {

// The base of a class without detail records: the engine's detail steps do
// nothing.
class CQORNoDetailMsg : public CBaseQOR {
protected:
    struct NoScheme {
        const char* szReadStart = nullptr;
    };
    int ReadDetail(TagInfo&, CString&, const CString&) { return 0; }
    int WriteDetail(TagInfo&, const CString&) { return 0; }
    int ReadFailed(const CQORSException& e)
    {
        SetErrMsg("%s", (const char*)e.GetErrInfo());
        return 1;
    }

    // Stands for the detail and count members the class does not have.
    CString m_strNoDetail;
    NoScheme m_scheme;
};

} // namespace vorn2
