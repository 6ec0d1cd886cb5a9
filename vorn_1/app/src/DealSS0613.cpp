// The domestic detail download (613, answered by 614): the netted credit
// transfers (001), debits (002), credit returns (003) and credit remittances
// (007) of the requested day in which the bank took the requested side.
#include "CREDITBACKINFO.h"
#include "CREDITINFO.h"
#include "CREDITREMITINFO.h"
#include "DEBITINFO.h"
#include "DealRegistry.h"
#include "DetailDownload.h"
#include "QOR613.h"
#include "QOR614.h"

namespace {

using download::Col;
using download::FILL_CENTS;
using download::FILL_TEXT;
using download::FILL_ZERO32;
using R = SDetail614USE;
using Fill = download::RecordFill<R>;

template <class T> std::unique_ptr<zub::db::EntityBase> New() { return std::make_unique<T>(); }

// Record fields by table; a field the table leaves out stays blank.
const Fill kCredit[] = {
    {&R::strSendCode, Col<&CCREDITINFO::m_SNODENO>, FILL_TEXT},
    {&R::strSendAgency, Col<&CCREDITINFO::m_PAYEROPENBKCODE>, FILL_TEXT},
    {&R::strPayerAcc, Col<&CCREDITINFO::m_PAYERACC>, FILL_TEXT},
    {&R::strPayerName, Col<&CCREDITINFO::m_PAYERNAME>, FILL_TEXT},
    {&R::strSendSeqNo, Col<&CCREDITINFO::m_SNDEQ>, FILL_ZERO32},
    {&R::strRecvCode, Col<&CCREDITINFO::m_RNODENO>, FILL_TEXT},
    {&R::strRecvAgency, Col<&CCREDITINFO::m_RECVOPENBKCODE>, FILL_TEXT},
    {&R::strRecvAcc, Col<&CCREDITINFO::m_RECVACC>, FILL_TEXT},
    {&R::strRecvName, Col<&CCREDITINFO::m_RECVNAME>, FILL_TEXT},
    {&R::strRecvSeqNo, Col<&CCREDITINFO::m_REVEQ>, FILL_ZERO32},
    {&R::strAmount, Col<&CCREDITINFO::m_MONEY>, FILL_CENTS},
    {&R::strOperType, Col<&CCREDITINFO::m_OPRTTYPE>, FILL_TEXT},
    {&R::strWarrantType, Col<&CCREDITINFO::m_WARRANTTYPE>, FILL_TEXT},
    {&R::strWarrantDate, Col<&CCREDITINFO::m_WARRANTDATE>, FILL_TEXT},
    {&R::strWarrantNo, Col<&CCREDITINFO::m_WARRANTNO>, FILL_TEXT},
    {&R::strContent, Col<&CCREDITINFO::m_CONTENT>, FILL_TEXT},
};
// A debit names the payee's bank as the sender's agency and the payer's as
// the receiver's.
const Fill kDebit[] = {
    {&R::strSendCode, Col<&CDEBITINFO::m_SNODENO>, FILL_TEXT},
    {&R::strSendAgency, Col<&CDEBITINFO::m_RECVOPENBKCODE>, FILL_TEXT},
    {&R::strPayerAcc, Col<&CDEBITINFO::m_PAYERACC>, FILL_TEXT},
    {&R::strPayerName, Col<&CDEBITINFO::m_PAYERNAME>, FILL_TEXT},
    {&R::strSendSeqNo, Col<&CDEBITINFO::m_SNDEQ>, FILL_ZERO32},
    {&R::strRecvCode, Col<&CDEBITINFO::m_RNODENO>, FILL_TEXT},
    {&R::strRecvAgency, Col<&CDEBITINFO::m_PAYEROPENBKCODE>, FILL_TEXT},
    {&R::strRecvAcc, Col<&CDEBITINFO::m_RECVACC>, FILL_TEXT},
    {&R::strRecvName, Col<&CDEBITINFO::m_RECVNAME>, FILL_TEXT},
    {&R::strRecvSeqNo, Col<&CDEBITINFO::m_REVEQ>, FILL_ZERO32},
    {&R::strAmount, Col<&CDEBITINFO::m_MONEY>, FILL_CENTS},
    {&R::strOperType, Col<&CDEBITINFO::m_OPRTTYPE>, FILL_TEXT},
    {&R::strWarrantType, Col<&CDEBITINFO::m_WARRANTTYPE>, FILL_TEXT},
    {&R::strWarrantDate, Col<&CDEBITINFO::m_WARRANTDATE>, FILL_TEXT},
    {&R::strWarrantNo, Col<&CDEBITINFO::m_WARRANTNO>, FILL_TEXT},
    {&R::strContent, Col<&CDEBITINFO::m_CONTENT>, FILL_TEXT},
};
// A credit return: no payer, the returned credit's payer as the receiver,
// its date and serial number as the voucher.
const Fill kCreditBack[] = {
    {&R::strSendCode, Col<&CCREDITBACKINFO::m_SNODENO>, FILL_TEXT},
    {&R::strSendAgency, Col<&CCREDITBACKINFO::m_PAYEROPENBKCODE>, FILL_TEXT},
    {&R::strSendSeqNo, Col<&CCREDITBACKINFO::m_SNDEQ>, FILL_ZERO32},
    {&R::strRecvCode, Col<&CCREDITBACKINFO::m_RNODENO>, FILL_TEXT},
    {&R::strRecvAgency, Col<&CCREDITBACKINFO::m_RECVOPENBKCODE>, FILL_TEXT},
    {&R::strRecvAcc, Col<&CCREDITBACKINFO::m_OLDPAYERACC>, FILL_TEXT},
    {&R::strRecvName, Col<&CCREDITBACKINFO::m_OLDPAYERNAME>, FILL_TEXT},
    {&R::strRecvSeqNo, Col<&CCREDITBACKINFO::m_REVEQ>, FILL_ZERO32},
    {&R::strAmount, Col<&CCREDITBACKINFO::m_MONEY>, FILL_CENTS},
    {&R::strWarrantDate, Col<&CCREDITBACKINFO::m_OLDWRKDATE>, FILL_TEXT},
    {&R::strWarrantNo, Col<&CCREDITBACKINFO::m_OLDSNDEQ>, FILL_ZERO32},
    {&R::strContent, Col<&CCREDITBACKINFO::m_CONTENT>, FILL_TEXT},
};
const Fill kCreditRemit[] = {
    {&R::strSendCode, Col<&CCREDITREMITINFO::m_SNODENO>, FILL_TEXT},
    {&R::strSendAgency, Col<&CCREDITREMITINFO::m_PAYEROPENBKCODE>, FILL_TEXT},
    {&R::strPayerAcc, Col<&CCREDITREMITINFO::m_PAYERACC>, FILL_TEXT},
    {&R::strPayerName, Col<&CCREDITREMITINFO::m_PAYERNAME>, FILL_TEXT},
    {&R::strSendSeqNo, Col<&CCREDITREMITINFO::m_SNDEQ>, FILL_ZERO32},
    {&R::strRecvCode, Col<&CCREDITREMITINFO::m_RNODENO>, FILL_TEXT},
    {&R::strRecvAgency, Col<&CCREDITREMITINFO::m_RECVOPENBKCODE>, FILL_TEXT},
    {&R::strRecvOpenBankName, Col<&CCREDITREMITINFO::m_RECVOPENBKNAME>, FILL_TEXT},
    {&R::strRecvAcc, Col<&CCREDITREMITINFO::m_RECVACC>, FILL_TEXT},
    {&R::strRecvName, Col<&CCREDITREMITINFO::m_RECVNAME>, FILL_TEXT},
    {&R::strRecvSeqNo, Col<&CCREDITREMITINFO::m_REVEQ>, FILL_ZERO32},
    {&R::strAmount, Col<&CCREDITREMITINFO::m_MONEY>, FILL_CENTS},
    {&R::strOperType, Col<&CCREDITREMITINFO::m_OPRTTYPE>, FILL_TEXT},
    {&R::strWarrantType, Col<&CCREDITREMITINFO::m_WARRANTTYPE>, FILL_TEXT},
    {&R::strWarrantDate, Col<&CCREDITREMITINFO::m_WARRANTDATE>, FILL_TEXT},
    {&R::strWarrantNo, Col<&CCREDITREMITINFO::m_WARRANTNO>, FILL_TEXT},
    {&R::strContent, Col<&CCREDITREMITINFO::m_CONTENT>, FILL_TEXT},
};

const download::DownloadListing<R> kListings[] = {
    {{"001", nullptr}, nullptr, New<CCREDITINFO>, ERR_DB_CREDITINFO_QUE, false, false, kCredit,
     std::size(kCredit), nullptr},
    {{"002", nullptr}, nullptr, New<CDEBITINFO>, ERR_DB_DEBITINFO_QUE, false, false, kDebit,
     std::size(kDebit), nullptr},
    {{"003", nullptr}, nullptr, New<CCREDITBACKINFO>, ERR_DB_CREDITBACKINFO_QUE, false, false,
     kCreditBack, std::size(kCreditBack), nullptr},
    {{"007", nullptr}, nullptr, New<CCREDITREMITINFO>, ERR_DB_CREDITINFO_QUE, false, false,
     kCreditRemit, std::size(kCreditRemit), nullptr},
};

const download::DownloadKind<R> kKind = {
    "613", "614", "DealSS0613.cpp", false, kListings, std::size(kListings),
};

class CDeal0613 : public CDownloadDeal<CQOR613, CQOR614, R> {
public:
    CDeal0613(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CDownloadDeal(kKind, handler, szMsg, pMQAgent)
    {
    }
};

} // namespace

DEAL_HANDLER(0613, CDeal0613, kReactFileAnswer);
