#include "QORTagMsg.h"

#include "QORText.h"

#include <cstdio>

int CQORBlockMsg::BodyToParse(QORMsg& parse, int nFlag)
{
    return BodyToMsgBusData(parse.GetBusinessData(0), nFlag);
}

int CQORBlockMsg::BodyToString(CString& strBody, int nFlag)
{
    QORBusinessData block;
    int nRet = BodyToMsgBusData(&block, nFlag);
    if (nRet == 0)
        strBody = block.ToString();
    return nRet;
}

int CQORBlockMsg::BodyFromString(const char* szBody, int nFlag)
{
    try {
        QORBusinessData block(szBody);
        return BodyFromMsgBusData(&block, nFlag);
    } catch (CommException& e) {
        SetErrMsg("%s", (const char*)e.m_strErrText);
        return 1;
    }
}

namespace qortag {

int ReadRows(CBaseQOR& msg, const char* szType, QORBusinessData* pBusData,
             const QORBoundTag* rows, size_t nRows)
{
    if (pBusData == nullptr)
        return 1;
    TagInfo tag(pBusData);
    try {
        for (size_t i = 0; i < nRows; ++i) {
            const QORBoundTag& row = rows[i];
            tag.gettag(row.idx, *row.value, row.flag);
            if (row.step == QOR_STEP_BILL_NO) {
                // The failing row travels as its index, so the one handler
                // below can describe it by the dictionary.
                if (!row.value->IsEmpty() && !IsNumberString(*row.value))
                    throw row.idx;
            } else if (row.step == QOR_STEP_REMARK_BLANK) {
                if (row.value->IsEmpty())
                    *row.value = " ";
                printf("m_strRemark {gettag} = [%s]\n", (const char*)*row.value);
            }
        }
    } catch (CommException& e) {
        msg.SetErrMsg("%s", (const char*)e.m_strErrText);
        return 1;
    } catch (TI_IDX idx) {
        msg.SetErrMsg("QOR%s报文取%s出错", szType, TagInfo::tagdesc[idx]);
        return 1;
    }
    return 0;
}

int WriteRows(QORBusinessData* pBusData, const QORBoundTag* rows, size_t nRows)
{
    if (pBusData == nullptr)
        return 1;
    TagInfo tag(pBusData);
    for (size_t i = 0; i < nRows; ++i)
        tag.addtag(rows[i].idx, *rows[i].value);
    return 0;
}

int ReadLiterals(CBaseQOR& msg, QORBusinessData* pBusData, const QORBoundLiteral* rows, size_t nRows)
{
    if (pBusData == nullptr)
        return 1;
    for (size_t i = 0; i < nRows; ++i) {
        const QORBoundLiteral& row = rows[i];
        try {
            pBusData->GetTag(row.name, *row.value, row.optional, row.kind, row.minLen, row.maxLen);
        } catch (CommException&) {
            msg.SetErrMsg("%s", row.errText);
            return 1;
        }
    }
    return 0;
}

int WriteLiterals(QORBusinessData* pBusData, const QORBoundLiteral* rows, size_t nRows)
{
    if (pBusData == nullptr)
        return 1;
    for (size_t i = 0; i < nRows; ++i) {
        if (rows[i].skipEmpty && rows[i].value->IsEmpty())
            continue;
        pBusData->AddTag(rows[i].name, (const char*)*rows[i].value);
    }
    return 0;
}

} // namespace qortag
