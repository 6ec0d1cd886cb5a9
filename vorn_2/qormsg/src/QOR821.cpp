/*
 * Defines the fee messages 821, 824 and 820, whose details are fixed-width records under DET. Each
 * has its own column table and a scheme built by one template, which holds the settings they
 * share. CQOR821 brings its own tags and body writer, while 824 and 820 take theirs from
 * CQORFeeList and add just the record write. A body file is written in the order open, summary,
 * records, tail.
 */
#include "vorn2/QOR821.h"

namespace vorn2 {

namespace {

// The one-byte change type at 8 pushes the later columns along, so the company code starts at 9
// here but at 8 in 820. The last column ends at 204 + 14 = 218, the width given to k821.
const RecField<SDS821Detail> k821Fields[] = {
    {0, 8, &SDS821Detail::strDetNo, "szDetNo", nullptr},
    {8, 1, &SDS821Detail::strChgType, "szChgType", nullptr},
    {9, 9, &SDS821Detail::strCorpCode, "szCorpCode", nullptr},
    {18, 60, &SDS821Detail::strCorpName, "szCorpName", nullptr},
    {78, 5, &SDS821Detail::strFeeCode, "szFeeCode", nullptr},
    {83, 60, &SDS821Detail::strFeeName, "szFeeName", nullptr},
    {143, 1, &SDS821Detail::strFeeType, "szFeeType", nullptr},
    {144, 60, &SDS821Detail::strCusUIDTip, "szCusUIDTip", nullptr},
    {204, 14, &SDS821Detail::strPactBank, "szPactBank", nullptr},
};

// The fee code follows the number directly, with no company columns. The record ends at 74 + 128 =
// 202.
const RecField<SDS824Detail> k824Fields[] = {
    {0, 8, &SDS824Detail::strDetNo, "szDetNo", nullptr},
    {8, 5, &SDS824Detail::strFeeCode, "szFeeCode", nullptr},
    {13, 60, &SDS824Detail::strFeeName, "szFeeName", nullptr},
    {73, 1, &SDS824Detail::strFeeType, "szFeeType", nullptr},
    {74, 128, &SDS824Detail::strRemark, "szRemark", nullptr},
};

// There is no fee name here, so the fee type at 82 follows the five-byte code at 77; the record
// ends at 143 + 14 = 157. This is the one table of the three with print formats, and its scheme is
// the one with a non-zero nRecordPrint.
const RecField<SDS820Detail> k820Fields[] = {
    {0, 8, &SDS820Detail::strDetNo, "szDetNo", "第[%d]明细序号[%s]\n"},
    {8, 9, &SDS820Detail::strCorpCode, "szCorpCode", "第[%d]企业组织机构代码[%s]\n"},
    {17, 60, &SDS820Detail::strCorpName, "szCorpName", "第[%d]企业名称[%s]\n"},
    {77, 5, &SDS820Detail::strFeeCode, "szFeeCode", "第[%d]费项代码[%s]\n"},
    {82, 1, &SDS820Detail::strFeeType, "szFeeType", "第[%d]费项类别[%s]\n"},
    {83, 60, &SDS820Detail::strCusUIDTip, "szCusUIDTip", "第[%d]客户唯一标识描述[%s]\n"},
    {143, 14, &SDS820Detail::strPactBank, "szPactBank", "第[%d]协议接收行[%s]\n"},
};

// The field count and the width are passed by hand, so a changed table needs both corrected in the
// matching call below.
template <class R>
DetailScheme<R> Scheme(const char* szType, const RecField<R>* pFields, int nFields, int nWidth,
                       const char* szNoDetail, int bOptional, int nRecordPrint,
                       const char* szDetailLabel)
{
    return DetailScheme<R>{
        .szType = szType,
        .detailTag = TI_DET,
        .bDetailOptional = bOptional,
        .bDetailNeedsCount = 1,
        .pFields = pFields,
        .nFields = nFields,
        .nWidth = nWidth,
        .szNoDetail = szNoDetail,
        .szLengthMismatch = "解析明细出错:实际明细长度[%d]与计算长度不符[%d]",
        .bComputedFirst = 0,
        .nCountLine = 2,
        .nRecordPrint = nRecordPrint,
        .szPackPrefix = nullptr,
        .szReadStart = nullptr,
        .szDetailLabel = szDetailLabel,
        .bTraceReadError = 1,
    };
}

// Of the three, only 821 marks its detail as optional.
const DetailScheme<SDS821Detail> k821 =
    Scheme("821", k821Fields, 9, 218, "821报文解析明细出错:没有明细", 1, 0, nullptr);
const DetailScheme<SDS824Detail> k824 =
    Scheme("824", k824Fields, 5, 202, "824报文解析明细出错:没有明细", 0, 0, "具体明细[%s]");
const DetailScheme<SDS820Detail> k820 =
    Scheme("820", k820Fields, 7, 157, "820报文解析明细出错:没有明细", 0, 2, nullptr);

} // namespace

const TagField<CQOR821> CQOR821::kTags[] = {
    {TI_WD0, &CQOR821::m_strWorkDate, 0, "中心处理日期[%s]"},
    {TI_CLZ, &CQOR821::m_strCenterSEQ, 0, "中心流水[%s]"},
    {TI_DTN, &CQOR821::m_strDetailNum, 0, "明细笔数[%s]"},
};
const int CQOR821::kTagCount = 3;
CString CQOR821::*const CQOR821::kDetail = &CQOR821::m_strDetailInfo;
// The count in DTN sets the expected detail length: "3" calls for 3 * 218 = 654 bytes.
CString CQOR821::*const CQOR821::kCount = &CQOR821::m_strDetailNum;

CQOR821::CQOR821() : CQORTagMsgT(k821), QORBodyFile("写821报文体文件失败", "写821报文结尾失败")
{
    InitBody();
}

void CQOR821::OpenMsgBodyFile()
{
    // Without a configured path, the directory of $DSFBIGMSGPATH.
    OpenBodyFile(m_strCenterSEQ, nullptr);
}

// The count comes from the caller, and m_strDetailNum is neither read nor changed. It has to equal
// the number of WriteMsgBodyDtl calls that follow, as it is written ahead of them. With 0 no DET
// is started, which fits the optional detail of k821.
void CQOR821::WriteMsgBodySummary(unsigned int dtn)
{
    CString strCount;
    strCount.Format("%u", dtn);
    WriteHead({{"WD0", m_strWorkDate}, {"CLZ", m_strCenterSEQ}, {"DTN", strCount}},
              dtn != 0 ? "DET" : nullptr);
}

// Writes the raw bytes of the struct, so its members must follow k821Fields without gaps. The same
// holds for the 824 and 820 records and their tables.
void CQOR821::WriteMsgBodyDtl(SDetail821Map& dtl821Msg)
{
    WriteRecord(reinterpret_cast<const char*>(&dtl821Msg), sizeof dtl821Msg);
}

void CQOR821::WriteMsgBodyTail()
{
    WriteTail();
}

int CQOR821::BodyFromParse(::vorn2::QORMsg& msg, int nFlag)
{
    printf("CQOR821::BodyFromParse");
    return CBaseQOR::BodyFromParse(msg, nFlag);
}

CQOR824::CQOR824() : CQORFeeList(k824, "CQOR824::BodyFromParse")
{
}

void CQOR824::WriteMsgBodyDtl(SDetail824Map& dtl824Msg)
{
    WriteRecord(reinterpret_cast<const char*>(&dtl824Msg), sizeof dtl824Msg);
}

CQOR820::CQOR820() : CQORFeeList(k820, "CQOR820::BodyFromParse")
{
}

void CQOR820::WriteMsgBodyDtl(SDetail820Map& dtl820Msg)
{
    WriteRecord(reinterpret_cast<const char*>(&dtl820Msg), sizeof dtl820Msg);
}

QOR2_REGISTER_CLASS(CQOR821, "821")
QOR2_REGISTER_CLASS(CQOR824, "824")
QOR2_REGISTER_CLASS(CQOR820, "820")

} // namespace vorn2
