#include "QORUploadReply.h"

#include "DListOps.h"

#include <cstdlib>
#include <vector>

namespace uploadreply {

void Append(DList<SDetailFailUSE>& list, SDetailFailUSE* p) { ListAppend(list, p); }

int ReadFailures(CBaseQOR& msg, const char* szType, QORBusinessData* pBusData,
                 CString& strFailCount, const FixedField<SDetailFailUSE>* table, size_t nFields,
                 DList<SDetailFailUSE>& list)
{
    const int nWidth = FixedWidth(table, nFields);
    CString strDetail;
    try {
        TagInfo tag(pBusData);
        tag.gettag(TI_C43, strFailCount, 0);
        // DTM is taken as it stands: trimming would cut the last record's
        // trailing blanks.
        if (atoi(strFailCount) > 0)
            pBusData->GetTag("DTM", strDetail, 0, TAG_TEXT, 0, 0);
        else
            pBusData->GetTag("DTM", strDetail, -1, TAG_TEXT, 0, 0);
    } catch (CommException& e) {
        msg.SetErrMsg("%s", (const char*)e.m_strErrText);
        return 1;
    }
    const int nTotal = atoi(strFailCount);
    list.cleanup();
    if (nTotal <= 0 && strDetail.IsEmpty())
        return 0;
    if (nTotal <= 0 || strDetail.GetLength() != static_cast<long long>(nTotal) * nWidth) {
        msg.SetErrMsg("%s报文解析明细出错", szType);
        return 1;
    }
    const char* p = strDetail;
    for (int i = 0; i < nTotal; ++i) {
        SDetailFailUSE* pRec = new SDetailFailUSE;
        FixedReadLine(table, nFields, p + static_cast<size_t>(i) * nWidth, *pRec);
        ListAppend(list, pRec);
    }
    return 0;
}

int WriteFailures(QORBusinessData* pBusData, CString& strFailCount,
                  const FixedField<SDetailFailUSE>* table, size_t nFields,
                  DList<SDetailFailUSE>& list)
{
    TagInfo tag(pBusData);
    strFailCount.Format("%04lld", list.size());
    tag.addtag(TI_C43, strFailCount);
    if (list.size() == 0)
        return 0;
    const int nWidth = FixedWidth(table, nFields);
    std::vector<char> buf(static_cast<size_t>(list.size()) * nWidth);
    size_t nAt = 0;
    for (int bMore = list.start(); bMore; bMore = list.fwd()) {
        FixedWriteLine(table, nFields, *list.get(), buf.data() + nAt);
        nAt += nWidth;
        if (nAt == buf.size())
            break;
    }
    pBusData->AddTag("DTM", CString(buf.data(), static_cast<int>(buf.size())));
    return 0;
}

} // namespace uploadreply
