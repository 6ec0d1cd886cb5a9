// CQORDownloadReply: the head and the record operations the detail download
// replies 614 and 514 share (QORDetailFile.h gives the file machinery).
//
// Head tags, written and read in this order; a read failure ends the read
// with "<type>报文" and the tag's text:
//   CCD m_strFescHandleDate 8 digits              "取中心处理日期出错"
//   CID m_strFescSeqNO      1-32 digits           "取中心流水出错"
//   WD0 m_strWorkDateB      a date YYYYMMDD       "取工作日出错"
//   RBN m_strRecvBnkCode    14 bytes, kept        "取接收行行号出错"
//   CFL m_cCheckFlag        1 byte                "取对帐完成标志出错"
//   C42 m_strRstCode        1-4 digits            "取返回码出错"
//   72A m_strRstSpec        optional, <= 128      "取返回说明出错"
//   DTN m_strTotalCount     1-14 digits           "取明细条数出错"
// 72A is written only when not empty, as its first 128 bytes (never half a
// double-byte character). DTN is not compared with the records.
//
// AppendDetail replaces ':', '{' and '}' by '?' in the record's free-text
// fields (D::kFreeText) -- in the caller's record -- so the bank's reader
// cannot take them for the block's marks, then writes the line. Reading a
// record keeps every field at its full width.
#pragma once

#include "QORDetailFile.h"
#include "taginfo.h"

template <class D, class R> class CQORDownloadReply : public CQORDetailMsg<D, R> {
public:
    int AppendDetail(R& rec)
    {
        if (this->CheckOpen() != 0)
            return 1;
        for (CString R::*field : D::kFreeText)
            DetailReplaceMarks(rec.*field);
        return this->AppendRecord(rec);
    }

    CString m_strFescHandleDate;  // CCD: centre processing date
    CString m_strFescSeqNO;       // CID: centre serial number
    CString m_strWorkDateB;       // WD0: work day of the listed businesses
    CString m_strRecvBnkCode;     // RBN: receiving bank
    char m_cCheckFlag;            // CFL: reconciliation complete; blank when unset
    CString m_strRstCode;         // C42: result code
    CString m_strRstSpec;         // 72A: result text
    CString m_strTotalCount;      // DTN: number of records

    static const DetailHeadRow<D> kHead[8];

protected:
    explicit CQORDownloadReply(int bBuildMsg) : CQORDetailMsg<D, R>(bBuildMsg), m_cCheckFlag(' ') {}
};

template <class D, class R>
const DetailHeadRow<D> CQORDownloadReply<D, R>::kHead[8] = {
    {{"CCD", 0, TAG_NUMBER, 8, 8, false, false, "取中心处理日期出错"},
     &CQORDownloadReply<D, R>::m_strFescHandleDate, nullptr},
    {{"CID", 0, TAG_NUMBER, 1, 32, false, false, "取中心流水出错"},
     &CQORDownloadReply<D, R>::m_strFescSeqNO, nullptr},
    {{"WD0", 0, TAG_DATE, 8, 8, false, false, "取工作日出错"},
     &CQORDownloadReply<D, R>::m_strWorkDateB, nullptr},
    {{"RBN", 0, TAG_TEXT, 14, 14, false, false, "取接收行行号出错"},
     &CQORDownloadReply<D, R>::m_strRecvBnkCode, nullptr},
    {{"CFL", 0, TAG_TEXT, 1, 1, false, false, "取对帐完成标志出错"}, nullptr,
     &CQORDownloadReply<D, R>::m_cCheckFlag},
    {{"C42", 0, TAG_NUMBER, 1, 4, false, false, "取返回码出错"},
     &CQORDownloadReply<D, R>::m_strRstCode, nullptr},
    {{"72A", -1, TAG_TEXT, 0, 128, false, true, "取返回说明出错"},
     &CQORDownloadReply<D, R>::m_strRstSpec, nullptr},
    {{"DTN", 0, TAG_NUMBER, 1, 14, false, false, "取明细条数出错"},
     &CQORDownloadReply<D, R>::m_strTotalCount, nullptr},
};
