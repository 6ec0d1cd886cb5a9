#include "QOR542.h"

#include "DListOps.h"
#include "EnvPath.h"
#include "Exception.h"
#include "ExclusiveFilePath.h"
#include "Trace.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <vector>

// The text form's tags besides DET, in text order.
const QORTagRow<CQOR542> CQOR542::kTags[] = {
    {TI_WD0, 0, &CQOR542::m_strWorkDate, QOR_STEP_NONE},
    {TI_CLZ, 0, &CQOR542::m_strSeqNo, QOR_STEP_NONE},
    {TI_DTN, 0, &CQOR542::m_strDetailNum, QOR_STEP_NONE},
};

CQOR542::CQOR542() : m_lstDetail(1), m_fpMsg(nullptr) { InitBody(); }

CQOR542::~CQOR542() { delete m_fpMsg; }

void CQOR542::InitBody()
{
    CQORTagMsg<CQOR542>::InitBody();
    m_strDetailInfo.Empty();
}

void CQOR542::WriterFails(const char* szText, bool bClose)
{
    if (bClose && m_fpMsg != nullptr)
        m_fpMsg->Close();
    m_strTemp = szText;
    throw CQORSException("2999", m_strTemp);
}

void CQOR542::WriteBytes(const char* p, int n, const char* szText)
{
    if (m_fpMsg == nullptr || !m_fpMsg->IsOpened() || !m_fpMsg->Write(p, n))
        WriterFails(szText, true);
}

void CQOR542::OpenMsgBodyFile()
{
    if (m_strMsgBodyFilePath.IsEmpty())
        m_strMsgBodyFilePath = MakeExclusiveFilePath(GetMsgBodyFilePath(), "mbd", nullptr);
    Trace2(9, "QOR542.cpp", __LINE__, "542报文体文件[%s]\n", (const char*)m_strMsgBodyFilePath);
    delete m_fpMsg;
    m_fpMsg = new CFile;
    if (!m_fpMsg->OpenPrivate(m_strMsgBodyFilePath, O_RDWR | O_CREAT | O_APPEND))
        WriterFails("打开报文体文件失败", false);
}

void CQOR542::WriteMsgBodySummary()
{
    CString strHead = "{2::CLZ:" + m_strSeqNo + ":WD0:" + m_strWorkDate + ":DTN:" + m_strDetailNum;
    if (atoi(m_strDetailNum) >= 1)
        strHead += ":DET:";
    WriteBytes(strHead, strHead.GetLength(), "写报文体文件失败");
}

void CQOR542::WriteMsgBodyDtl(const SDS542Detail& dtl542Msg)
{
    char line[kWidth];
    FixedWriteLine(kRecordMap, dtl542Msg, line);
    if (m_fpMsg == nullptr || !m_fpMsg->IsOpened() || !m_fpMsg->Write(line, kWidth)) {
        Trace2(9, "QOR542.cpp", __LINE__, "写报文体文件失败\n");
        WriterFails("写报文体文件失败", true);
    }
}

void CQOR542::WriteMsgBodyTail()
{
    WriteBytes("}", 1, "写报文结尾失败");
    m_fpMsg->Close();
}

int CQOR542::Detail2String(CString& strDetail)
{
    const long long nCount = m_lstDetail.size();
    if (nCount == 0)
        return 1;
    std::vector<char> buf(static_cast<size_t>(nCount) * kWidth);
    size_t nAt = 0;
    for (int bMore = m_lstDetail.start(); bMore && nAt < buf.size(); bMore = m_lstDetail.fwd()) {
        FixedWriteLine(kTextMap, *m_lstDetail.get(), buf.data() + nAt);
        nAt += kWidth;
    }
    strDetail = CString(buf.data(), static_cast<int>(buf.size()));
    return 0;
}

int CQOR542::String2Detail(const CString& strDetail, int nDetTotal)
{
    if (nDetTotal <= 0) {
        SetErrMsg("542报文解析明细出错:没有明细");
        return 1;
    }
    const long long nExpect = static_cast<long long>(nDetTotal) * kWidth;
    printf("实际明细长度[%d]，明细记录数[%d]，计算明细长度[%lld]\n", strDetail.GetLength(), nDetTotal,
           nExpect);
    if (strDetail.GetLength() != nExpect) {
        SetErrMsg("解析明细出错:实际明细长度[%d]与计算长度不符[%lld]", strDetail.GetLength(), nExpect);
        return 1;
    }
    m_lstDetail.cleanup();
    const char* p = strDetail;
    for (int i = 0; i < nDetTotal; ++i) {
        SDS542Detail* pRec = new SDS542Detail;
        FixedReadLine(kRecordMap, p + static_cast<size_t>(i) * kWidth, *pRec);
        ListAppend(m_lstDetail, pRec);
    }
    return 0;
}

int CQOR542::BodyFromMsgBusData(QORBusinessData* pBusData, int)
{
    if (pBusData == nullptr)
        return 1;
    // Codec exceptions go to the caller of the reading.
    TagInfo tag(pBusData);
    tag.gettag(TI_WD0, m_strWorkDate, 0);
    printf("中心处理日期[%s]\n", (const char*)m_strWorkDate);
    tag.gettag(TI_CLZ, m_strSeqNo, 0);
    printf("中心流水[%s]\n", (const char*)m_strSeqNo);
    tag.gettag(TI_DTN, m_strDetailNum, 0);
    printf("明细笔数[%s]\n", (const char*)m_strDetailNum);
    const int nTotal = atoi(m_strDetailNum);
    // DET as it stands: trimming would cut blanks that belong to a record.
    pBusData->GetTag("DET", m_strDetailInfo, nTotal >= 1 ? 0 : -1, TAG_TEXT, 0, 0);
    printf("具体明细[%s]\n", (const char*)m_strDetailInfo);
    if (nTotal < 1 && m_strDetailInfo.IsEmpty()) {
        m_lstDetail.cleanup();
        return 0;
    }
    return String2Detail(m_strDetailInfo, nTotal);
}

int CQOR542::BodyToMsgBusData(QORBusinessData* pBusData, int nFlag)
{
    int nRet = CQORTagMsg<CQOR542>::BodyToMsgBusData(pBusData, nFlag);
    if (nRet != 0)
        return nRet;
    const int nTotal = atoi(m_strDetailNum);
    if (nTotal < 1 || nTotal != m_lstDetail.size())
        return 0;
    CString strDetail;
    nRet = Detail2String(strDetail);
    if (nRet == 0 && !strDetail.IsEmpty())
        pBusData->AddTag("DET", strDetail);
    return nRet;
}

int CQOR542::BodyFromParse(QORMsg& Parse, int nFlag)
{
    printf("CQOR542::BodyFromParse\n");
    try {
        return CBaseQOR::BodyFromParse(Parse, nFlag);
    } catch (CommException&) {
        CString strPath;
        if (!Parse.GetBodyFileName(strPath))
            throw;
        SetErrMsg("%s报文:读取报文体失败", (const char*)m_strQORCode);
        return 1;
    }
}

QOR_REGISTER_CLASS(CQOR542, "542");
