// CQOR706: message type 706, the netting result: one bank's settlement
// figures for a work date, one 72-character record per netting line, all
// packed into the tag DET.
//
// The literal scheme of QORTagMsg.h for WD0 and EBN (EBN blank-padded to 14
// by the codec and read as exactly 14 digits), then DTN, the record count
// ("%02d" when written, one or two digits when read), and, when there is a
// record, DET: the records one after the other. The sender fills the fields
// already formatted; packing only places them (a longer value is cut to its
// slot, a shorter one leaves blanks behind it), unpacking slices them as
// they stand, blanks kept.
//
// m_lstDetail owns its records: InitBody and the destructor delete them.
#pragma once

#include "QORTagMsg.h"
#include "dlist.h"

struct SDetail706USE {
    CString strBalDate;     // settlement work date, YYYYMMDD
    CString strBalSeq;      // netting session
    CString strCreditCount;
    CString strCreditAmout;
    CString strDebitCount;
    CString strDebitAmount;
    CString strCDFlag;      // "C" credits at least the debits, else "D"
    CString strNetAmount;   // absolute difference
};

class CQOR706 : public CQORLiteralMsg<CQOR706> {
public:
    // The length of one packed record.
    static constexpr int kRecordLen = 72;

    CQOR706() { InitBody(); }
    ~CQOR706() override { m_lstDetail.cleanup(); }

    CString m_strWorkDateB; // WD0
    CString m_strBankID;    // EBN
    DList<SDetail706USE> m_lstDetail{1};

    void InitBody() override;
    int BodyToMsgBusData(QORBusinessData* pBusData, int nFlag) override;
    int BodyFromMsgBusData(QORBusinessData* pBusData, int nFlag) override;

    // The records packed into out (count x 72 characters); 1 when there is
    // none.
    int Detail2String(CString& out);
    // count records sliced from text into the list, which is emptied first;
    // 1 (list untouched) when count is not positive or text is not exactly
    // count x 72 characters long.
    int String2Detial(const CString& text, int count);

    static constexpr size_t kLiteralCount = 2;
    static const QORLiteralRow<CQOR706> kLiterals[kLiteralCount];
};
