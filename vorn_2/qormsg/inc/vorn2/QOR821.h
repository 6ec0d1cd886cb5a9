// The agreement change notice 821 and the fee item lists 824 and 820: a
// work date, a sequence number, a record count and fixed-width records in
// a body file.
//
// Tags in this order: WD0, CLZ, DTN (mandatory on reading), then DET (821:
// optional; 824, 820: mandatory unless DTN is 0). DET is written from the
// list only when DTN equals the number of records and is at least 1.
// Records: 821 218 characters, 824 202, 820 157.
// Body files: 821 "{2::WD0:…:CLZ:…:DTN:%u" with the count given (":DET:"
// when it is not 0), under the configured big-message path or
// $DSFBIGMSGPATH; 824 and 820 "{2::CLZ:…:WD0:…:DTN:<m_strDetailNum>" (":DET:"
// when its value is at least 1), under the path or "/qorsdev/vorn_2/msgBody".
#pragma once

#include "vorn2/QORBodyFile.h"
#include "vorn2/QORTagMsg.h"

namespace vorn2 {

struct SDS821Detail {
    CString strDetNo;
    CString strChgType;
    CString strCorpCode;
    CString strCorpName;
    CString strFeeCode;
    CString strFeeName;
    CString strFeeType;
    CString strCusUIDTip;
    CString strPactBank;
};

struct SDetail821Map {
    char szDetNo[8];
    char szChgType[1];
    char szCorpCode[9];
    char szCorpName[60];
    char szFeeCode[5];
    char szFeeName[60];
    char szFeeType[1];
    char szCusUIDTip[60];
    char szPactBank[14];
};
static_assert(sizeof(SDetail821Map) == 218, "record width");

struct SDS824Detail {
    CString strDetNo;
    CString strFeeCode;
    CString strFeeName;
    CString strFeeType;
    CString strRemark;
};

struct SDetail824Map {
    char szDetNo[8];
    char szFeeCode[5];
    char szFeeName[60];
    char szFeeType[1];
    char szRemark[128];
};
static_assert(sizeof(SDetail824Map) == 202, "record width");

struct SDS820Detail {
    CString strDetNo;
    CString strCorpCode;
    CString strCorpName;
    CString strFeeCode;
    CString strFeeType;
    CString strCusUIDTip;
    CString strPactBank;
};

struct SDetail820Map {
    char szDetNo[8];
    char szCorpCode[9];
    char szCorpName[60];
    char szFeeCode[5];
    char szFeeType[1];
    char szCusUIDTip[60];
    char szPactBank[14];
};
static_assert(sizeof(SDetail820Map) == 157, "record width");

class CQOR821 : public CQORTagMsgT<CQOR821, CQORDetailMsg<SDS821Detail>>, public QORBodyFile {
public:
    CQOR821();

    void OpenMsgBodyFile();
    void WriteMsgBodySummary(unsigned int dtn);
    void WriteMsgBodyDtl(SDetail821Map& dtl821Msg);
    void WriteMsgBodyTail();
    int BodyFromParse(::vorn2::QORMsg& msg, int nFlag) override;

    CString m_strWorkDate;
    CString m_strCenterSEQ;
    CString m_strDetailNum;
    CString m_strDetailInfo;

    static const TagField<CQOR821> kTags[];
    static const int kTagCount;
    static CString CQOR821::*const kDetail;
    static CString CQOR821::*const kCount;
};

// 824 and 820 share everything but the record and their texts.
template <class R> class CQORFeeList : public CQORTagMsgT<CQORFeeList<R>, CQORDetailMsg<R>>,
                                       public QORBodyFile {
public:
    void OpenMsgBodyFile() { this->OpenBodyFile(m_strSeqNo, "/qorsdev/vorn_2/msgBody"); }
    void WriteMsgBodySummary()
    {
        this->WriteHead({{"CLZ", m_strSeqNo}, {"WD0", m_strWorkDate}, {"DTN", m_strDetailNum}},
                        CountValue(m_strDetailNum) >= 1 ? "DET" : nullptr);
    }
    void WriteMsgBodyTail() { this->WriteTail(); }
    int BodyFromParse(::vorn2::QORMsg& msg, int nFlag) override
    {
        printf("%s", m_szParseName);
        return CBaseQOR::BodyFromParse(msg, nFlag);
    }

    CString m_strSeqNo;
    CString m_strWorkDate;
    CString m_strDetailNum;
    CString m_strDetailInfo;

    static const TagField<CQORFeeList> kTags[];
    static const int kTagCount;
    static CString CQORFeeList::*const kDetail;
    static CString CQORFeeList::*const kCount;

protected:
    CQORFeeList(const DetailScheme<R>& scheme, const char* szParseName)
        : CQORTagMsgT<CQORFeeList<R>, CQORDetailMsg<R>>(scheme),
          QORBodyFile("写报文体文件失败", "写报文结尾失败"), m_szParseName(szParseName)
    {
        this->InitBody();
    }

private:
    const char* m_szParseName;
};

template <class R>
const TagField<CQORFeeList<R>> CQORFeeList<R>::kTags[] = {
    {TI_WD0, &CQORFeeList::m_strWorkDate, 0, "中心处理日期[%s]"},
    {TI_CLZ, &CQORFeeList::m_strSeqNo, 0, "中心流水[%s]"},
    {TI_DTN, &CQORFeeList::m_strDetailNum, 0, "明细笔数[%s]"},
};
template <class R> const int CQORFeeList<R>::kTagCount = 3;
template <class R> CString CQORFeeList<R>::*const CQORFeeList<R>::kDetail = &CQORFeeList::m_strDetailInfo;
template <class R> CString CQORFeeList<R>::*const CQORFeeList<R>::kCount = &CQORFeeList::m_strDetailNum;

class CQOR824 : public CQORFeeList<SDS824Detail> {
public:
    CQOR824();
    void WriteMsgBodyDtl(SDetail824Map& dtl824Msg);
};

class CQOR820 : public CQORFeeList<SDS820Detail> {
public:
    CQOR820();
    void WriteMsgBodyDtl(SDetail820Map& dtl820Msg);
};

} // namespace vorn2
