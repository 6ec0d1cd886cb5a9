#include "QORTotals.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace qortotals {

namespace {

struct Slot {
    CString STotalsDetail::*field;
    size_t offset;
    size_t width;
};

const Slot kSlots[] = {
    {&STotalsDetail::strSerialNO, offsetof(STotalsDetailMap, szSerialNO), 2},
    {&STotalsDetail::strQORCode, offsetof(STotalsDetailMap, szQORCode), 3},
    {&STotalsDetail::strCurrencyType, offsetof(STotalsDetailMap, szCurrencyType), 3},
    {&STotalsDetail::strLoanCount, offsetof(STotalsDetailMap, szLoanCount), 8},
    {&STotalsDetail::strLoanAmount, offsetof(STotalsDetailMap, szLoanAmount), 15},
    {&STotalsDetail::strBorrowCount, offsetof(STotalsDetailMap, szBorrowCount), 8},
    {&STotalsDetail::strBorrowAmount, offsetof(STotalsDetailMap, szBorrowAmount), 15},
};

const int kRecordLen = static_cast<int>(sizeof(STotalsDetailMap));

} // namespace

int Pack(DList<STotalsDetail>& lines, CString& text)
{
    const int count = static_cast<int>(lines.size());
    if (count <= 0)
        return 1;
    std::string out(static_cast<size_t>(count) * kRecordLen, ' ');
    int i = 0;
    for (int more = lines.start(); more; more = lines.fwd(), ++i) {
        const STotalsDetail* line = lines.get();
        for (const Slot& s : kSlots) {
            const CString& v = line->*s.field;
            const size_t n = std::min(static_cast<size_t>(v.GetLength()), s.width);
            std::memcpy(&out[static_cast<size_t>(i) * kRecordLen + s.offset], (const char*)v, n);
        }
    }
    text = CString(out.data(), static_cast<int>(out.size()));
    return 0;
}

int Unpack(const CString& text, int count, DList<STotalsDetail>& lines, STotalsDetail* (*make)())
{
    if (count <= 0 || text.GetLength() != count * kRecordLen)
        return 1;
    lines.cleanup();
    const char* p = text;
    for (int i = 0; i < count; ++i, p += kRecordLen) {
        STotalsDetail* line = make();
        for (const Slot& s : kSlots)
            line->*s.field = CString(p + s.offset, static_cast<int>(s.width));
        lines.linkin(line);
    }
    return 0;
}

int ReadDetail(CBaseQOR& msg, const char* szType, QORBusinessData* pBusData, DList<STotalsDetail>& lines,
               STotalsDetail* (*make)())
{
    CString strCount;
    try {
        pBusData->GetTag("DZN", strCount, 0, TAG_NUMBER, 2, 2);
    } catch (CommException&) {
        msg.SetErrMsg("%s报文取业务对帐信息数出错", szType);
        return 1;
    }
    const int count = std::atoi(strCount);
    if (count <= 0)
        return 0;
    CString text;
    try {
        pBusData->GetTag("DTM", text, 0, TAG_TEXT, count * kRecordLen, count * kRecordLen);
    } catch (CommException&) {
        msg.SetErrMsg("%s报文取变更记录明细出错", szType);
        return 1;
    }
    if (Unpack(text, count, lines, make) != 0) {
        msg.SetErrMsg("%s报文解析明细出错", szType);
        return 1;
    }
    return 0;
}

} // namespace qortotals
