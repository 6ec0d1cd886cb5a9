/*
 * Defines the totals messages 833, 913 and 916 as one template on the message number. The number
 * selects the scheme and two of the tags; the other tags and the record layout are common. The
 * constructor hands the scheme to the base class, and the tables kTags, kDetail and kCount tell it
 * which members to read and pack.
 */
#include "vorn2/QOR833.h"

namespace vorn2 {

namespace {

// The columns add up to 2 + 3 + 3 + 8 + 15 + 8 + 15 = 54, the nWidth below. With a count of 2 the
// detail has to be 108 bytes long.
const RecField<SDS833Detail> kFields[] = {
    {0, 2, &SDS833Detail::strDetNo, "szDetNo", nullptr},
    {2, 3, &SDS833Detail::strQorCode, "szQorCode", nullptr},
    {5, 3, &SDS833Detail::strCurType, "szCurType", nullptr},
    {8, 8, &SDS833Detail::strCreSubNum, "szCreSubNum", nullptr},
    {16, 15, &SDS833Detail::strCreSubMoney, "szCreSubMoney", nullptr},
    {31, 8, &SDS833Detail::strDebSubNum, "szDebSubNum", nullptr},
    {39, 15, &SDS833Detail::strDebSubMoney, "szDebSubMoney", nullptr},
};

DetailScheme<SDS833Detail> Scheme(const char* szType, int bTrace)
{
    return DetailScheme<SDS833Detail>{
        .szType = szType,
        .detailTag = TI_DTM,
        .bDetailOptional = 1,
        .bDetailNeedsCount = 0,
        .pFields = kFields,
        .nFields = 7,
        .nWidth = 54,
        .szNoDetail = "没有业务对账信息",
        .szLengthMismatch = "报文总[%d]分[%d]长度不符",
        .bComputedFirst = 1,
        .nCountLine = 0,
        .nRecordPrint = 0,
        .szPackPrefix = nullptr,
        .szReadStart = nullptr,
        .szDetailLabel = nullptr,
        .bTraceReadError = bTrace,
    };
}

const DetailScheme<SDS833Detail> k833 = Scheme("833", 1);
const DetailScheme<SDS833Detail> k913 = Scheme("913", 0);
const DetailScheme<SDS833Detail> k916 = Scheme("916", 0);

// Any number other than 833 and 913 falls through to k916, so a further message type needs its own
// case here.
const DetailScheme<SDS833Detail>& SchemeOf(int nType)
{
    return nType == 833 ? k833 : nType == 913 ? k913 : k916;
}

} // namespace

template <int nType>
CQORTotals<nType>::CQORTotals()
    : CQORTagMsgT<CQORTotals<nType>, CQORDetailMsg<SDS833Detail>>(SchemeOf(nType))
{
    // The base class depends on nType, so without this-> the compiler would not look for InitBody
    // there.
    this->InitBody();
}

// 833 carries the check date in 051 and the serial number in CLZ; 913 and 916 use CCD and CID for
// the same members. DZN is mandatory even though the detail it counts is optional.
template <int nType>
const TagField<CQORTotals<nType>> CQORTotals<nType>::kTags[] = {
    {TI_WD0, &CQORTotals::m_strWorkDate, 0, nullptr},
    {nType == 833 ? TI_051 : TI_CCD, &CQORTotals::m_strVerifyDate, 0, nullptr},
    {nType == 833 ? TI_CLZ : TI_CID, &CQORTotals::m_strPubSeqNo, 0, nullptr},
    {TI_ECD, &CQORTotals::m_strRecvSapBank, 0, nullptr},
    {TI_CUN, &CQORTotals::m_strCurType, 0, nullptr},
    {TI_DJN, &CQORTotals::m_strCreditNum, 0, nullptr},
    {TI_DJA, &CQORTotals::m_strCreditMoney, 0, nullptr},
    {TI_JJN, &CQORTotals::m_strDebitNum, 0, nullptr},
    {TI_JJA, &CQORTotals::m_strDebitMoney, 0, nullptr},
    {TI_AFL, &CQORTotals::m_strCDFlag, 0, nullptr},
    {TI_92A, &CQORTotals::m_strMoney, 0, nullptr},
    {TI_DZN, &CQORTotals::m_strDealTypeNum, 0, nullptr},
};
template <int nType> const int CQORTotals<nType>::kTagCount = 12;
template <int nType>
CString CQORTotals<nType>::*const CQORTotals<nType>::kDetail = &CQORTotals::m_strDetail;
template <int nType>
CString CQORTotals<nType>::*const CQORTotals<nType>::kCount = &CQORTotals::m_strDealTypeNum;

// These have to stay below the definitions above, since an explicit instantiation emits only
// members already defined at that point.
template class CQORTotals<833>;
template class CQORTotals<913>;
template class CQORTotals<916>;

QOR2_REGISTER_CLASS(CQOR833, "833")
QOR2_REGISTER_CLASS(CQOR913, "913")
QOR2_REGISTER_CLASS(CQOR916, "916")

} // namespace vorn2
