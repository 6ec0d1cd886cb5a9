/*
 * Defines the batch receipts 819 and 867, which share tags, record layout and body writer in
 * CQORBatchReceipt and differ in the scheme and the trace name they pass to it. For reading and
 * packing, the tables kTags and kFields tie tags and record columns to members. A large body can
 * instead be written straight to a file: open it, write the summary, then the records, then the
 * tail. GetEntireMsgString then wraps the file of an 819 in a message.
 */
#include "vorn2/QOR819.h"

// Angle brackets: the first tree's header-field exchange.
#include <QORHeaderFields.h>

namespace vorn2 {

namespace {

// Each row starts where the one before ends: 8, then 8 + 4 = 12, then 12 + 60 = 72, the nWidth of
// the scheme. A count of 2 thus calls for 144 bytes of detail. Trailing blanks belong to the
// record, so trimming the detail would break this sum.
const RecField<SDS819Detail> kFields[] = {
    {0, 8, &SDS819Detail::strDetNo, "szDetNo", "第[%d]笔序号[%s]\n"},
    {8, 4, &SDS819Detail::strRetCode, "szRetCode", "第[%d]笔结果代码[%s]\n"},
    {12, 60, &SDS819Detail::strRemark, "szRemark", "第[%d]笔附言[%s]\n"},
};

DetailScheme<SDS819Detail> Scheme(const char* szType, const char* szNoDetail, const char* szStart,
                                  const char* szPrefix, int bTrace)
{
    return DetailScheme<SDS819Detail>{
        .szType = szType,
        .detailTag = TI_DF2,
        .bDetailOptional = 0,
        .bDetailNeedsCount = 0,
        .pFields = kFields,
        .nFields = 3,
        .nWidth = 72,
        .szNoDetail = szNoDetail,
        .szLengthMismatch = "报文解析明细出错:报文实际明细长度[%d]与指定明细数应有长度不符[%d]",
        .bComputedFirst = 0,
        .nCountLine = 1,
        .nRecordPrint = 1,
        .szPackPrefix = szPrefix,
        .szReadStart = szStart,
        .szDetailLabel = nullptr,
        .bTraceReadError = bTrace,
    };
}

const DetailScheme<SDS819Detail> k819 =
    Scheme("819", "819报文解析明细出错:没有明细", "开始解析报文 CQOR819::BodyFromMsgBusData",
           "CQOR819::Detail2String->>", 1);
const DetailScheme<SDS819Detail> k867 =
    Scheme("867", "867报文解析明细出错:没有明细", "开始解析报文 CQOR867::BodyFromMsgBusData",
           "CQOR867::Detail2String->>", 0);

} // namespace

// WriteMsgBodySummary lists the same eight tags by hand in the same order; a tag added here has to
// be added there and in kTagCount.
const TagField<CQORBatchReceipt> CQORBatchReceipt::kTags[] = {
    {TI_CLZ, &CQORBatchReceipt::m_strSeqNo, 0, "流水号[%s]"},
    {TI_051, &CQORBatchReceipt::m_strWorkDate, 0, "原批量批量工作日期[%s]"},
    {TI_RBN, &CQORBatchReceipt::m_strRecvSapBank, 0, "接收清算行行号[%s]"},
    {TI_PID, &CQORBatchReceipt::m_strPrePID, 0, "原批量信息标识[%s]"},
    {TI_CDZ, &CQORBatchReceipt::m_strDetAllSum, 0, "总明细数[%s]"},
    {TI_CMM, &CQORBatchReceipt::m_strMoneyAllSum, 0, "总金额[%s]"},
    {TI_CDN, &CQORBatchReceipt::m_strDetSuccSum, 0, "已成功笔数[%s]"},
    {TI_CEM, &CQORBatchReceipt::m_strMoneySuccSum, 0, "已成功金额[%s]"},
};
const int CQORBatchReceipt::kTagCount = 8;
CString CQORBatchReceipt::*const CQORBatchReceipt::kDetail = &CQORBatchReceipt::m_strDetail;
// The total in CDZ gives the number of records, not the count of successes in CDN.
CString CQORBatchReceipt::*const CQORBatchReceipt::kCount = &CQORBatchReceipt::m_strDetAllSum;

CQORBatchReceipt::CQORBatchReceipt(const DetailScheme<SDS819Detail>& scheme, const char* szParseName)
    : CQORTagMsgT(scheme), QORBodyFile("写报文体文件失败", "写报文结尾失败"),
      m_szParseName(szParseName)
{
    InitBody();
}

void CQORBatchReceipt::OpenMsgBodyFile()
{
    OpenBodyFile(m_strSeqNo, "/qorsdev/vorn_2/msgBody");
}

// The detail tag is started only for a count of at least 1, so the count must be set before this
// call. With "0" the head is written without DF2, and no records should follow.
void CQORBatchReceipt::WriteMsgBodySummary()
{
    WriteHead({{"CLZ", m_strSeqNo},
               {"051", m_strWorkDate},
               {"RBN", BankField(m_strRecvSapBank)},
               {"PID", m_strPrePID},
               {"CDZ", m_strDetAllSum},
               {"CMM", m_strMoneyAllSum},
               {"CDN", m_strDetSuccSum},
               {"CEM", m_strMoneySuccSum}},
              CountValue(m_strDetAllSum) >= 1 ? "DF2" : nullptr);
}

// The struct goes out byte for byte, so its layout has to match kFields: 72 bytes, with no padding
// or terminators between columns.
void CQORBatchReceipt::WriteMsgBodyDtl(SDetail819Map& rec)
{
    WriteRecord(reinterpret_cast<const char*>(&rec), sizeof rec);
}

void CQORBatchReceipt::WriteMsgBodyTail()
{
    WriteTail();
}

int CQORBatchReceipt::BodyFromParse(::vorn2::QORMsg& msg, int nFlag)
{
    printf("%s", m_szParseName);
    return CBaseQOR::BodyFromParse(msg, nFlag);
}

CQOR819::CQOR819() : CQORBatchReceipt(k819, "CQOR819::BodyFromParse")
{
}

// Fills in just the header and the body file name, no business tags, so the file has to be opened
// before this call and finished before the message is used.
void CQOR819::GetEntireMsgString(CString& strMsg)
{
    QORMsg msg;
    ObjectToHeader(*this, *msg.GetMsgHeader());
    msg.SetBodyFileName(m_strMsgBodyFilePath);
    strMsg = msg.ToString(1);
}

CQOR867::CQOR867() : CQORBatchReceipt(k867, "CQOR867::BodyFromParse")
{
}

QOR2_REGISTER_CLASS(CQOR819, "819")
QOR2_REGISTER_CLASS(CQOR867, "867")

} // namespace vorn2
