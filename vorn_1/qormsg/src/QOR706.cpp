#include "QOR706.h"

#include <cstdlib>
#include <string>

#include "CommException.h"
#include "FixedRecord.h"

// Tag list of type 706 before its records, in text order.
const QORLiteralRow<CQOR706> CQOR706::kLiterals[] = {
    {"WD0", TAG_DATE, 8, 8, 0, &CQOR706::m_strWorkDateB, "706报文取工作日期出错", false},
    {"EBN", TAG_NUMBER, 14, 14, 0, &CQOR706::m_strBankID, "706报文取银行行号出错", false},
};

namespace {

using U = SDetail706USE;
// The layout of one record; a read keeps every byte.
constexpr FixedField<U> kRecordMap[] = {
    FixStr<U>("strBalDate", 0, 8, &U::strBalDate, FIX_FULL),
    FixStr<U>("strBalSeq", 8, 2, &U::strBalSeq, FIX_FULL),
    FixStr<U>("strCreditCount", 10, 8, &U::strCreditCount, FIX_FULL),
    FixStr<U>("strCreditAmout", 18, 15, &U::strCreditAmout, FIX_FULL),
    FixStr<U>("strDebitCount", 33, 8, &U::strDebitCount, FIX_FULL),
    FixStr<U>("strDebitAmount", 41, 15, &U::strDebitAmount, FIX_FULL),
    FixStr<U>("strCDFlag", 56, 1, &U::strCDFlag, FIX_FULL),
    FixStr<U>("strNetAmount", 57, 15, &U::strNetAmount, FIX_FULL),
};
static_assert(FixedWidth(kRecordMap) == CQOR706::kRecordLen, "a 706 record is 72 bytes");

} // namespace

void CQOR706::InitBody()
{
    CQORLiteralMsg<CQOR706>::InitBody();
    m_lstDetail.cleanup();
}

int CQOR706::BodyToMsgBusData(QORBusinessData* pBusData, int nFlag)
{
    if (CQORLiteralMsg<CQOR706>::BodyToMsgBusData(pBusData, nFlag) != 0)
        return 1;
    CString strCount;
    strCount.Format("%02d", static_cast<int>(m_lstDetail.size()));
    pBusData->AddTag("DTN", static_cast<const char*>(strCount));
    CString strDetail;
    if (Detail2String(strDetail) == 0)
        pBusData->AddTag("DET", static_cast<const char*>(strDetail));
    return 0;
}

int CQOR706::BodyFromMsgBusData(QORBusinessData* pBusData, int nFlag)
{
    if (CQORLiteralMsg<CQOR706>::BodyFromMsgBusData(pBusData, nFlag) != 0)
        return 1;
    CString strCount;
    try {
        pBusData->GetTag("DTN", strCount, 0, TAG_NUMBER, 1, 2);
    } catch (CommException&) {
        SetErrMsg("%s", "706报文取明细条数出错");
        return 1;
    }
    const int count = std::atoi(strCount);
    if (count <= 0)
        return 0;
    CString strDetail;
    try {
        pBusData->GetTag("DET", strDetail, 0, TAG_TEXT, count * kRecordLen, count * kRecordLen);
    } catch (CommException&) {
        SetErrMsg("%s", "706报文取清算明细出错");
        return 1;
    }
    if (String2Detial(strDetail, count) != 0) {
        SetErrMsg("%s", "706报文解析清算明细出错");
        return 1;
    }
    return 0;
}

int CQOR706::Detail2String(CString& out)
{
    const int count = static_cast<int>(m_lstDetail.size());
    if (count <= 0)
        return 1;
    std::string text(static_cast<size_t>(count) * kRecordLen, ' ');
    size_t base = 0;
    for (int more = m_lstDetail.start(); more; more = m_lstDetail.fwd(), base += kRecordLen)
        FixedWriteLine(kRecordMap, *m_lstDetail.get(), &text[base]);
    out = CString(text.data(), static_cast<int>(text.size()));
    return 0;
}

int CQOR706::String2Detial(const CString& text, int count)
{
    if (count <= 0 || text.GetLength() != count * kRecordLen)
        return 1;
    m_lstDetail.cleanup();
    const char* p = text;
    for (int i = 0; i < count; ++i, p += kRecordLen) {
        SDetail706USE* rec = new SDetail706USE;
        FixedReadLine(kRecordMap, p, *rec);
        m_lstDetail.linkin(rec);
    }
    return 0;
}

QOR_REGISTER_CLASS(CQOR706, "706");
