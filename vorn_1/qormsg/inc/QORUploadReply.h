// CQORUploadReply: the answer to an account upload, types 305 (to 205) and
// 315 (to 215), which differ only in the width of the account in the
// failure record (32 / 35 bytes) and the type in their texts.
//
// Tags in text order: CLZ m_strSeqNO, WD0 m_strWorkDate, RBN
// m_strRecvBankCode, OLZ m_strSrcSeqNO, 051 m_strSrcSubDate, C42
// m_strSuccesCount (the message-class pattern, QORTagMsg.h), then C43
// m_strFailCount and DTM, the failure records one after another (the
// fixed-width engine, D::kRecordMap: account, bank code, result code,
// reason of 60 bytes; 107 / 110 bytes a record).
//
// Writing sets m_strFailCount to the number of records ("%04d") and adds
// DTM only when there is a record, so a reply without failures carries C43
// "0000" and no DTM. Reading accepts that form: DTM is required when C43
// counts records, must then hold exactly that many (else "<type>报文解析明细
// 出错") and is taken as it stands -- the records keep their trailing
// blanks; with C43 zero a DTM is refused with the same text. Other tag
// failures record the codec's text. Results 0 or 1.
#pragma once

#include "FixedRecord.h"
#include "QORTagMsg.h"
#include "dlist.h"

#include <iterator>

// A failed detail of an upload.
struct SDetailFailUSE {
    CString strAccount;     // account of the failed detail
    CString strBankCode;    // bank code of the failed detail
    CString strRstCode;     // "1"
    CString strFailReason;  // the reason
};

template <class D> class CQORUploadReply : public CQORTagMsg<D> {
public:
    CQORUploadReply() : m_lstDetail(1) {}

    void InitBody() override
    {
        CQORTagMsg<D>::InitBody();
        m_strFailCount.Empty();
        m_lstDetail.cleanup();
    }

    int BodyFromMsgBusData(QORBusinessData* pBusData, int nFlag) override;
    int BodyToMsgBusData(QORBusinessData* pBusData, int nFlag) override;

    // Appends a failure record behind the last; the list owns it.
    void AppendFailure(SDetailFailUSE* pDetail);

    CString m_strSeqNO;         // CLZ: serial number of this reply
    CString m_strWorkDate;      // WD0: the centre's work date
    CString m_strRecvBankCode;  // RBN: the bank that uploaded
    CString m_strSrcSeqNO;      // OLZ: serial number of the upload
    CString m_strSrcSubDate;    // 051: work date of the upload
    CString m_strSuccesCount;   // C42: details applied, "%04d"
    CString m_strFailCount;     // C43: failure records, "%04d"
    DList<SDetailFailUSE> m_lstDetail;

    static constexpr size_t kTagCount = 6;
    static const QORTagRow<D> kTags[kTagCount];
};

template <class D>
const QORTagRow<D> CQORUploadReply<D>::kTags[6] = {
    {TI_CLZ, 0, &CQORUploadReply<D>::m_strSeqNO, QOR_STEP_NONE},
    {TI_WD0, 0, &CQORUploadReply<D>::m_strWorkDate, QOR_STEP_NONE},
    {TI_RBN, 0, &CQORUploadReply<D>::m_strRecvBankCode, QOR_STEP_NONE},
    {TI_OLZ, 0, &CQORUploadReply<D>::m_strSrcSeqNO, QOR_STEP_NONE},
    {TI_051, 0, &CQORUploadReply<D>::m_strSrcSubDate, QOR_STEP_NONE},
    {TI_C42, 0, &CQORUploadReply<D>::m_strSuccesCount, QOR_STEP_NONE},
};

namespace uploadreply {
void Append(DList<SDetailFailUSE>& list, SDetailFailUSE* p);
// Reads C43 and DTM after the pattern's rows; 0 or 1 with the text set.
int ReadFailures(CBaseQOR& msg, const char* szType, QORBusinessData* pBusData,
                 CString& strFailCount, const FixedField<SDetailFailUSE>* table, size_t nFields,
                 DList<SDetailFailUSE>& list);
// Adds C43 and, with records, DTM.
int WriteFailures(QORBusinessData* pBusData, CString& strFailCount,
                  const FixedField<SDetailFailUSE>* table, size_t nFields,
                  DList<SDetailFailUSE>& list);
} // namespace uploadreply

template <class D> int CQORUploadReply<D>::BodyFromMsgBusData(QORBusinessData* pBusData, int nFlag)
{
    int nRet = CQORTagMsg<D>::BodyFromMsgBusData(pBusData, nFlag);
    if (nRet != 0)
        return nRet;
    return uploadreply::ReadFailures(*this, D::kQORType, pBusData, m_strFailCount, D::kRecordMap,
                                     std::size(D::kRecordMap), m_lstDetail);
}

template <class D> int CQORUploadReply<D>::BodyToMsgBusData(QORBusinessData* pBusData, int nFlag)
{
    int nRet = CQORTagMsg<D>::BodyToMsgBusData(pBusData, nFlag);
    if (nRet != 0)
        return nRet;
    return uploadreply::WriteFailures(pBusData, m_strFailCount, D::kRecordMap,
                                      std::size(D::kRecordMap), m_lstDetail);
}

template <class D> void CQORUploadReply<D>::AppendFailure(SDetailFailUSE* pDetail)
{
    uploadreply::Append(m_lstDetail, pDetail);
}
