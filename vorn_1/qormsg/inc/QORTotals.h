// The totals reconciliation messages 713 (ordinary business) and 513
// (free-trade-zone business): one design, written once here and
// instantiated by CQOR713 and CQOR513, which differ only in their type and
// the first three characters of their error texts.
//
// Body: eleven tags of fixed length (WD0, CCD, CID, ECD, CUN, DJN, DJA, JJN,
// JJA, AFL, 92A, all mandatory, the literal scheme of QORTagMsg.h), then DZN,
// the number of detail lines ("%d" when written, exactly two digits when
// read), and, when there is a line, DTM: the lines as 54-character records
// one after the other (the layout of STotalsDetailMap). A field longer than
// its slot is cut; a shorter one is left-aligned and blank-padded.
//
// m_lstDetail owns its lines: records made with new are appended
// (linkin) and deleted with the message or by InitBody.
#pragma once

#include "QORTagMsg.h"
#include "dlist.h"

// One detail line: a transaction code's counts and amounts.
struct STotalsDetail {
    virtual ~STotalsDetail() = default;
    CString strSerialNO;
    CString strQORCode;
    CString strCurrencyType;
    CString strLoanCount;
    CString strLoanAmount;
    CString strBorrowCount;
    CString strBorrowAmount;
};

// The fixed-width record of a detail line (54 characters).
struct STotalsDetailMap {
    char szSerialNO[2];
    char szQORCode[3];
    char szCurrencyType[3];
    char szLoanCount[8];
    char szLoanAmount[15];
    char szBorrowCount[8];
    char szBorrowAmount[15];
};
static_assert(sizeof(STotalsDetailMap) == 54, "a detail record is 54 characters");

namespace qortotals {
// Packs the lines into text (count x 54 characters); 1 when there is none.
int Pack(DList<STotalsDetail>& lines, CString& text);
// Unpacks count records of text into lines, which is emptied first; 1 when
// count is not positive or text is not count x 54 characters long (lines
// untouched). The lines are made by make().
int Unpack(const CString& text, int count, DList<STotalsDetail>& lines, STotalsDetail* (*make)());
// The DZN and DTM part of a read; szType names the type in the error texts.
int ReadDetail(CBaseQOR& msg, const char* szType, QORBusinessData* pBusData,
               DList<STotalsDetail>& lines, STotalsDetail* (*make)());
} // namespace qortotals

// D: the message class; Detail: its line type (derived from STotalsDetail).
template <class D, class Detail> class CQORTotalsMsg : public CQORLiteralMsg<D> {
public:
    CString m_strWorkDate;           // WD0
    CString m_strCenterDate;         // CCD
    CString m_strFesSeqNO;           // CID
    CString m_strEntPsCode;          // ECD
    CString m_strCurrencyType;       // CUN
    CString m_strCreditTotalCount;   // DJN
    CString m_strCreditTotalAmount;  // DJA
    CString m_strDibitTotalCount;    // JJN
    CString m_strDibitTotalAmount;   // JJA
    CString m_strCDFlag;             // AFL
    CString m_strNetAmount;          // 92A
    DList<STotalsDetail> m_lstDetail{1};

    ~CQORTotalsMsg() override { m_lstDetail.cleanup(); }

    void InitBody() override
    {
        CQORLiteralMsg<D>::InitBody();
        m_lstDetail.cleanup();
    }

    int BodyToMsgBusData(QORBusinessData* pBusData, int nFlag) override
    {
        if (CQORLiteralMsg<D>::BodyToMsgBusData(pBusData, nFlag) != 0)
            return 1;
        pBusData->AddTag("DZN", static_cast<int>(m_lstDetail.size()));
        if (m_lstDetail.size() == 0)
            return 0;
        CString text;
        Detail2String(text);
        pBusData->AddTag("DTM", (const char*)text);
        return 0;
    }

    int BodyFromMsgBusData(QORBusinessData* pBusData, int nFlag) override
    {
        if (CQORLiteralMsg<D>::BodyFromMsgBusData(pBusData, nFlag) != 0)
            return 1;
        return qortotals::ReadDetail(*this, D::kQORType, pBusData, m_lstDetail, &MakeLine);
    }

protected:
    int Detail2String(CString& text) { return qortotals::Pack(m_lstDetail, text); }
    int String2Detial(const CString& text, int count)
    {
        return qortotals::Unpack(text, count, m_lstDetail, &MakeLine);
    }

private:
    static STotalsDetail* MakeLine() { return new Detail; }
};

// The tag list of a totals type; TYPE is its three-digit string literal.
#define QOR_TOTALS_LITERALS(CLS, TYPE)                                                                   \
    const QORLiteralRow<CLS> CLS::kLiterals[] = {                                                        \
        {"WD0", TAG_TEXT, 8, 8, 0, &CLS::m_strWorkDate, TYPE "报文取工作日期出错错", false},               \
        {"CCD", TAG_TEXT, 8, 8, 0, &CLS::m_strCenterDate, TYPE "报文取对帐工作日出错", false},             \
        {"CID", TAG_TEXT, 32, 32, 0, &CLS::m_strFesSeqNO, TYPE "报文取中心流水出错", false},               \
        {"ECD", TAG_TEXT, 14, 14, 0, &CLS::m_strEntPsCode, TYPE "报文取对帐行行号出错", false},            \
        {"CUN", TAG_TEXT, 3, 3, 0, &CLS::m_strCurrencyType, TYPE "报文取币种出错", false},                 \
        {"DJN", TAG_TEXT, 8, 8, 0, &CLS::m_strCreditTotalCount, TYPE "报文取贷记笔数出错", false},         \
        {"DJA", TAG_TEXT, 15, 15, 0, &CLS::m_strCreditTotalAmount, TYPE "报文取贷记金额出错", false},      \
        {"JJN", TAG_TEXT, 8, 8, 0, &CLS::m_strDibitTotalCount, TYPE "报文取借记笔数出错", false},          \
        {"JJA", TAG_TEXT, 15, 15, 0, &CLS::m_strDibitTotalAmount, TYPE "报文取借记金额出错", false},       \
        {"AFL", TAG_TEXT, 1, 1, 0, &CLS::m_strCDFlag, TYPE "报文取借贷方标示出错", false},                 \
        {"92A", TAG_TEXT, 15, 15, 0, &CLS::m_strNetAmount, TYPE "报文取轧差金额出错", false},              \
    }
