// CQORUploadMsg: the head and the record operations the account uploads 205
// and 215 share (QORDetailFile.h gives the file machinery).
//
// Head tags, read in this order, the first failure ending the read with
// "<type>报文" and the tag's text:
//   CLZ m_strSeqNO        1-32 bytes                 "取交易流水出错"
//   WD0 m_strWorkDate     8 bytes (not tested as a date) "取工作日期出错"
//   SBN m_strSendBankCode 14 bytes, then trimmed     "取发起行行号出错"
//   DTN m_strDetailCount  1-4 digits                 "取明细条数出错"
// then DTN * W must equal the bytes between ":DET:" and the closing "}".
// Written in the same order, the values as they are (SBN blank-filled to 14).
#pragma once

#include "QORDetailFile.h"
#include "taginfo.h"

template <class D, class R> class CQORUploadMsg : public CQORDetailMsg<D, R> {
public:
    // Writes one record line; the record is not changed.
    int AppendDetail(const R& rec) { return this->AppendRecord(rec); }

    CString m_strSeqNO;         // CLZ: serial number of the upload
    CString m_strWorkDate;      // WD0: work date of the upload
    CString m_strSendBankCode;  // SBN: sending bank
    CString m_strDetailCount;   // DTN: number of records

    static const DetailHeadRow<D> kHead[4];

protected:
    explicit CQORUploadMsg(int bBuildMsg) : CQORDetailMsg<D, R>(bBuildMsg) {}
};

template <class D, class R>
const DetailHeadRow<D> CQORUploadMsg<D, R>::kHead[4] = {
    {{"CLZ", 0, TAG_TEXT, 1, 32, false, false, "取交易流水出错"},
     &CQORUploadMsg<D, R>::m_strSeqNO, nullptr},
    {{"WD0", 0, TAG_TEXT, 8, 8, false, false, "取工作日期出错"},
     &CQORUploadMsg<D, R>::m_strWorkDate, nullptr},
    {{"SBN", 0, TAG_TEXT, 14, 14, true, false, "取发起行行号出错"},
     &CQORUploadMsg<D, R>::m_strSendBankCode, nullptr},
    {{"DTN", 0, TAG_NUMBER, 1, 4, false, false, "取明细条数出错"},
     &CQORUploadMsg<D, R>::m_strDetailCount, nullptr},
};
