#include "vorn2/QOR836.h"

namespace vorn2 {

namespace {

const RecField<SDS836Detail> kFields[] = {
    {0, 8, &SDS836Detail::strDetNo, "szDetNo", "第[%d]明细序号[%s]\n"},
    {8, 3, &SDS836Detail::strPreQorCode, "szPreQorCode", "第[%d]原业务QOR编码[%s]\n"},
    {11, 32, &SDS836Detail::strPID, "szPID", "第[%d]批量信息标识[%s]\n"},
    {43, 9, &SDS836Detail::strDetAllSum, "szDetAllSum", "第[%d]包总笔数[%s]\n"},
    {52, 15, &SDS836Detail::strMoneyAllSum, "szMoneyAllSum", "第[%d]包总金额[%s]\n"},
    {67, 9, &SDS836Detail::strDetSuccSum, "szDetSuccSum", "第[%d]包成功总笔数[%s]\n"},
    {76, 15, &SDS836Detail::strMoneySuccSum, "szMoneySuccSum", "第[%d]包成功总金额[%s]\n"},
};

DetailScheme<SDS836Detail> Scheme(const char* szType, const char* szNoDetail, int bTrace)
{
    return DetailScheme<SDS836Detail>{
        .szType = szType,
        .detailTag = TI_DET,
        .bDetailOptional = 0,
        .bDetailNeedsCount = 1,
        .pFields = kFields,
        .nFields = 7,
        .nWidth = 91,
        .szNoDetail = szNoDetail,
        .szLengthMismatch = "解析明细出错:实际明细长度[%d]与计算长度不符[%d]",
        .bComputedFirst = 0,
        .nCountLine = 2,
        .nRecordPrint = 1,
        .szPackPrefix = nullptr,
        .szReadStart = nullptr,
        .szDetailLabel = "具体明细[%s]",
        .bTraceReadError = bTrace,
    };
}

const DetailScheme<SDS836Detail> k836 = Scheme("836", "836报文解析明细出错:没有明细", 1);
const DetailScheme<SDS836Detail> k919 = Scheme("919", "919报文解析明细出错:没有明细", 0);

} // namespace

const TagField<CQORBatchTotals> CQORBatchTotals::kTags[] = {
    {TI_WD0, &CQORBatchTotals::m_strWorkDate, 0, "中心处理日期[%s]"},
    {TI_CLZ, &CQORBatchTotals::m_strSeqNo, 0, "中心流水[%s]"},
    {TI_RBN, &CQORBatchTotals::m_strRecvSapBank, 0, "接收清算行行号[%s]"},
    {TI_DTN, &CQORBatchTotals::m_strDetailNum, 0, "明细笔数[%s]"},
};
const int CQORBatchTotals::kTagCount = 4;
CString CQORBatchTotals::*const CQORBatchTotals::kDetail = &CQORBatchTotals::m_strDetailInfo;
CString CQORBatchTotals::*const CQORBatchTotals::kCount = &CQORBatchTotals::m_strDetailNum;

CQORBatchTotals::CQORBatchTotals(const DetailScheme<SDS836Detail>& scheme, const char* szParseName)
    : CQORTagMsgT(scheme), QORBodyFile("写报文体文件失败", "写报文结尾失败"),
      m_szParseName(szParseName)
{
    InitBody();
}

void CQORBatchTotals::OpenMsgBodyFile()
{
    OpenBodyFile(m_strSeqNo, "/qorsdev/vorn_2/msgBody");
}

void CQORBatchTotals::WriteMsgBodySummary(int nCount)
{
    CString strCount;
    strCount.Format("%d", nCount);
    WriteHead({{"WD0", m_strWorkDate},
               {"CLZ", m_strSeqNo},
               {"RBN", BankField(m_strRecvSapBank)},
               {"DTN", strCount}},
              nCount >= 1 ? "DET" : nullptr);
}

void CQORBatchTotals::WriteMsgBodyDtl(SDetail836Map& rec)
{
    WriteRecord(reinterpret_cast<const char*>(&rec), sizeof rec);
}

void CQORBatchTotals::WriteMsgBodyTail()
{
    WriteTail();
}

int CQORBatchTotals::BodyFromParse(::vorn2::QORMsg& msg, int nFlag)
{
    Trace(9, "%s", m_szParseName);
    return CBaseQOR::BodyFromParse(msg, nFlag);
}

CQOR836::CQOR836() : CQORBatchTotals(k836, "CQOR836::BodyFromParse")
{
}

CQOR919::CQOR919() : CQORBatchTotals(k919, "CQOR919::BodyFromParse")
{
}

QOR2_REGISTER_CLASS(CQOR836, "836")
QOR2_REGISTER_CLASS(CQOR919, "919")

} // namespace vorn2
