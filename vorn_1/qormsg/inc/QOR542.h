// CQOR542: message type 542, the centre's business-code list: one record of
// 15 bytes per row of MFLOW_TRANSCODE_REL (running number "%08d", fund-flow
// code right-aligned in 4, transaction code right-aligned in 3; a longer
// code keeps its first bytes).
//
// The list travels in a body file of its own, written in this order by its
// two users (the 541 handler and Outflow):
//     set m_strSeqNo, m_strWorkDate, m_strDetailNum;
//     OpenMsgBodyFile();      // "mbd" in QORSBODYPATH (reused when set)
//     WriteMsgBodySummary();  // "{2::CLZ:..:WD0:..:DTN:n" + ":DET:" when n >= 1
//     WriteMsgBodyDtl(rec);   // once per record
//     WriteMsgBodyTail();     // "}", file closed
//     SetBodyFilePath(m_strMsgBodyFilePath);  // the text carries "{F:path}"
// The head values go in as they are (not padded, cut or escaped). Each
// writer step throws CQORSException "2999" with its text (also kept in
// m_strTemp) and closes the file on failure.
//
// Reading (from the text's tag block or from the received body file): WD0,
// CLZ (leading zeros dropped), DTN, then DET, whose records are cut at the
// fixed offsets and trimmed into m_lstDetail. DET is taken as it stands and
// must hold DTN * 15 bytes ("解析明细出错:实际明细长度[%d]与计算长度不符[%d]");
// a DET with DTN below 1 is refused ("542报文解析明细出错:没有明细"); a list
// without records (DTN "0", no DET) is read as such. A missing or malformed
// tag leaves as the codec's CommException; from a body file it becomes
// "542报文:读取报文体失败".
//
// The text form (BodyToMsgBusData) carries WD0, CLZ (zero-filled to 32), DTN
// and, when DTN equals the records in m_lstDetail, DET packed at the same
// offsets with every field left-aligned, blank-filled and cut to its width
// (Detail2String).
#pragma once

#include "CFile.h"
#include "FixedRecord.h"
#include "QORTagMsg.h"
#include "dlist.h"

struct SDS542Detail {
    CString strDetNo;    // running number
    CString strMflow;    // fund-flow code (MFLOW)
    CString strQorcode;  // transaction code (TRANSCODE)
};

class CQOR542 : public CQORTagMsg<CQOR542> {
public:
    CQOR542();
    ~CQOR542() override;

    void InitBody() override;
    int BodyFromParse(QORMsg& Parse, int nFlag) override;
    int BodyFromMsgBusData(QORBusinessData* pBusData, int nFlag) override;
    int BodyToMsgBusData(QORBusinessData* pBusData, int nFlag) override;

    void OpenMsgBodyFile();
    void WriteMsgBodySummary();
    void WriteMsgBodyDtl(const SDS542Detail& dtl542Msg);
    void WriteMsgBodyTail();

    int Detail2String(CString& strDetail);
    int String2Detail(const CString& strDetail, int nDetTotal);

    CString m_strSeqNo;       // CLZ
    CString m_strWorkDate;    // WD0
    CString m_strDetailNum;   // DTN: number of records
    CString m_strDetailInfo;  // DET as read
    DList<SDS542Detail> m_lstDetail;
    CString m_strMsgBodyFilePath;
    CFile* m_fpMsg;
    CString m_strTemp;

    using U = SDS542Detail;
    // SDetail542Map: a record, by the fixed-width engine.
    static constexpr FixedField<U> kRecordMap[] = {
        FixStr<U>("szDetNo", 0, 8, &U::strDetNo, FIX_TRIM, FIX_ZERO),
        FixStr<U>("szMflow", 8, 4, &U::strMflow, FIX_TRIM, FIX_RIGHT),
        FixStr<U>("szQorcode", 12, 3, &U::strQorcode, FIX_TRIM, FIX_RIGHT),
    };
    static constexpr int kWidth = FixedWidth(kRecordMap);
    // The same record in the text form's DET: each field left-aligned.
    static constexpr FixedField<U> kTextMap[] = {
        FixStr<U>("szDetNo", 0, 8, &U::strDetNo, FIX_TRIM),
        FixStr<U>("szMflow", 8, 4, &U::strMflow, FIX_TRIM),
        FixStr<U>("szQorcode", 12, 3, &U::strQorcode, FIX_TRIM),
    };

    static constexpr const char* kQORType = "542";
    static constexpr size_t kTagCount = 3;
    static const QORTagRow<CQOR542> kTags[kTagCount];

private:
    [[noreturn]] void WriterFails(const char* szText, bool bClose);
    void WriteBytes(const char* p, int n, const char* szText);
};
