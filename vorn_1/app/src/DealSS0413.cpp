// The free-trade-zone detail download (413, answered by 514): the netted
// free-trade-zone credits and cross-border credits (011, 031), debits (012,
// 022), credit returns (013, 033) and remittances (017, 037) of the
// requested day; the cross-border rows (031, 037) carry their addendum from
// KJTRANSTYPELST.
#include "DealRegistry.h"
#include "DetailDownload.h"
#include "FTCREDITBACKINFO.h"
#include "FTCREDITREMITINFO.h"
#include "FTDEBITINFO.h"
#include "KJTRANSTYPELST.h"
#include "QOR413.h"
#include "QOR514.h"

namespace {

using download::Col;
using download::FILL_CENTS;
using download::FILL_TEXT;
using download::FILL_ZERO32;
using R = SDetail514USE;
using Fill = download::RecordFill<R>;
using CR = CFTCREDITREMITINFO;

// Each call makes a fresh, empty row that the caller owns. kListings stores these functions as
// pointers, so T must derive from EntityBase and be constructible without arguments.
template <class T> std::unique_ptr<zub::db::EntityBase> New() { return std::make_unique<T>(); }

// The free-trade-zone credits leave the payee's bank name blank; the
// remittances carry it.
const Fill kCredit[] = {
    {&R::strSendCode, Col<&CR::m_SNODENO>, FILL_TEXT},
    {&R::strSendAgency, Col<&CR::m_PAYEROPENBKCODE>, FILL_TEXT},
    {&R::strPayerAcc, Col<&CR::m_PAYERACC>, FILL_TEXT},
    {&R::strPayerName, Col<&CR::m_PAYERNAME>, FILL_TEXT},
    {&R::strSendSeqNo, Col<&CR::m_SNDEQ>, FILL_ZERO32},
    {&R::strRecvCode, Col<&CR::m_RNODENO>, FILL_TEXT},
    {&R::strRecvAgency, Col<&CR::m_RECVOPENBKCODE>, FILL_TEXT},
    {&R::strRecvAcc, Col<&CR::m_RECVACC>, FILL_TEXT},
    {&R::strRecvName, Col<&CR::m_RECVNAME>, FILL_TEXT},
    {&R::strRecvSeqNo, Col<&CR::m_REVEQ>, FILL_ZERO32},
    {&R::strAmount, Col<&CR::m_MONEY>, FILL_CENTS},
    {&R::strOperType, Col<&CR::m_OPRTTYPE>, FILL_TEXT},
    {&R::strWarrantType, Col<&CR::m_WARRANTTYPE>, FILL_TEXT},
    {&R::strWarrantDate, Col<&CR::m_WARRANTDATE>, FILL_TEXT},
    {&R::strWarrantNo, Col<&CR::m_WARRANTNO>, FILL_TEXT},
    {&R::strContent, Col<&CR::m_CONTENT>, FILL_TEXT},
};
// Reads the same row class as kCredit and differs only in filling strRecvOpenBankName, so a change
// to a shared column usually belongs in both tables. For a 037 row that name is then replaced from
// the addendum.
const Fill kRemit[] = {
    {&R::strSendCode, Col<&CR::m_SNODENO>, FILL_TEXT},
    {&R::strSendAgency, Col<&CR::m_PAYEROPENBKCODE>, FILL_TEXT},
    {&R::strPayerAcc, Col<&CR::m_PAYERACC>, FILL_TEXT},
    {&R::strPayerName, Col<&CR::m_PAYERNAME>, FILL_TEXT},
    {&R::strSendSeqNo, Col<&CR::m_SNDEQ>, FILL_ZERO32},
    {&R::strRecvCode, Col<&CR::m_RNODENO>, FILL_TEXT},
    {&R::strRecvAgency, Col<&CR::m_RECVOPENBKCODE>, FILL_TEXT},
    {&R::strRecvOpenBankName, Col<&CR::m_RECVOPENBKNAME>, FILL_TEXT},
    {&R::strRecvAcc, Col<&CR::m_RECVACC>, FILL_TEXT},
    {&R::strRecvName, Col<&CR::m_RECVNAME>, FILL_TEXT},
    {&R::strRecvSeqNo, Col<&CR::m_REVEQ>, FILL_ZERO32},
    {&R::strAmount, Col<&CR::m_MONEY>, FILL_CENTS},
    {&R::strOperType, Col<&CR::m_OPRTTYPE>, FILL_TEXT},
    {&R::strWarrantType, Col<&CR::m_WARRANTTYPE>, FILL_TEXT},
    {&R::strWarrantDate, Col<&CR::m_WARRANTDATE>, FILL_TEXT},
    {&R::strWarrantNo, Col<&CR::m_WARRANTNO>, FILL_TEXT},
    {&R::strContent, Col<&CR::m_CONTENT>, FILL_TEXT},
};
// The two agencies are crossed compared with the credits: the sending agency comes from
// RECVOPENBKCODE and the receiving one from PAYEROPENBKCODE, because a debit is sent from the
// payee's side. Accounts and names are not crossed; payer stays payer.
const Fill kDebit[] = {
    {&R::strSendCode, Col<&CFTDEBITINFO::m_SNODENO>, FILL_TEXT},
    {&R::strSendAgency, Col<&CFTDEBITINFO::m_RECVOPENBKCODE>, FILL_TEXT},
    {&R::strPayerAcc, Col<&CFTDEBITINFO::m_PAYERACC>, FILL_TEXT},
    {&R::strPayerName, Col<&CFTDEBITINFO::m_PAYERNAME>, FILL_TEXT},
    {&R::strSendSeqNo, Col<&CFTDEBITINFO::m_SNDEQ>, FILL_ZERO32},
    {&R::strRecvCode, Col<&CFTDEBITINFO::m_RNODENO>, FILL_TEXT},
    {&R::strRecvAgency, Col<&CFTDEBITINFO::m_PAYEROPENBKCODE>, FILL_TEXT},
    {&R::strRecvAcc, Col<&CFTDEBITINFO::m_RECVACC>, FILL_TEXT},
    {&R::strRecvName, Col<&CFTDEBITINFO::m_RECVNAME>, FILL_TEXT},
    {&R::strRecvSeqNo, Col<&CFTDEBITINFO::m_REVEQ>, FILL_ZERO32},
    {&R::strAmount, Col<&CFTDEBITINFO::m_MONEY>, FILL_CENTS},
    {&R::strOperType, Col<&CFTDEBITINFO::m_OPRTTYPE>, FILL_TEXT},
    {&R::strWarrantType, Col<&CFTDEBITINFO::m_WARRANTTYPE>, FILL_TEXT},
    {&R::strWarrantDate, Col<&CFTDEBITINFO::m_WARRANTDATE>, FILL_TEXT},
    {&R::strWarrantNo, Col<&CFTDEBITINFO::m_WARRANTNO>, FILL_TEXT},
    {&R::strContent, Col<&CFTDEBITINFO::m_CONTENT>, FILL_TEXT},
};
// A return pays the original payer back, so the receiving account and name come from OLDPAYERACC
// and OLDPAYERNAME. The warrant date and number carry the original business's date and sequence
// number, which is why strWarrantNo is filled with FILL_ZERO32 here and as text in the other
// tables. No payer account or name is filled.
const Fill kCreditBack[] = {
    {&R::strSendCode, Col<&CFTCREDITBACKINFO::m_SNODENO>, FILL_TEXT},
    {&R::strSendAgency, Col<&CFTCREDITBACKINFO::m_PAYEROPENBKCODE>, FILL_TEXT},
    {&R::strSendSeqNo, Col<&CFTCREDITBACKINFO::m_SNDEQ>, FILL_ZERO32},
    {&R::strRecvCode, Col<&CFTCREDITBACKINFO::m_RNODENO>, FILL_TEXT},
    {&R::strRecvAgency, Col<&CFTCREDITBACKINFO::m_RECVOPENBKCODE>, FILL_TEXT},
    {&R::strRecvAcc, Col<&CFTCREDITBACKINFO::m_OLDPAYERACC>, FILL_TEXT},
    {&R::strRecvName, Col<&CFTCREDITBACKINFO::m_OLDPAYERNAME>, FILL_TEXT},
    {&R::strRecvSeqNo, Col<&CFTCREDITBACKINFO::m_REVEQ>, FILL_ZERO32},
    {&R::strAmount, Col<&CFTCREDITBACKINFO::m_MONEY>, FILL_CENTS},
    {&R::strWarrantDate, Col<&CFTCREDITBACKINFO::m_OLDWRKDATE>, FILL_TEXT},
    {&R::strWarrantNo, Col<&CFTCREDITBACKINFO::m_OLDSNDEQ>, FILL_ZERO32},
    {&R::strContent, Col<&CFTCREDITBACKINFO::m_CONTENT>, FILL_TEXT},
};
// What a cross-border addendum overwrites.
const Fill kAddendum[] = {
    {&R::strSendAgency, Col<&CKJTRANSTYPELST::m_PAYEROPENBKCODE>, FILL_TEXT},
    {&R::strPayerName, Col<&CKJTRANSTYPELST::m_PAYERNAME>, FILL_TEXT},
    {&R::strRecvAgency, Col<&CKJTRANSTYPELST::m_RECVOPENBKCODE>, FILL_TEXT},
    {&R::strRecvOpenBankName, Col<&CKJTRANSTYPELST::m_RECVOPENBKNAME>, FILL_TEXT},
    {&R::strRecvName, Col<&CKJTRANSTYPELST::m_RECVNAME>, FILL_TEXT},
    {&R::strContent, Col<&CKJTRANSTYPELST::m_CUSTOMERREMARK>, FILL_TEXT},
    {&R::strBankContent, Col<&CKJTRANSTYPELST::m_BANKREMARK>, FILL_TEXT},
};

// The second member names the one type of the listing whose rows get an addendum, or is null: in
// the first listing 031 rows get it and 011 rows do not. A listing that names a type here must
// create its rows with New<CR>, since AddAddendum casts to that class.
const download::DownloadListing<R> kListings[] = {
    {{"011", "031"}, "031", New<CR>, ERR_DB_CREDITINFO_QUE, true, true, kCredit, std::size(kCredit),
     Col<&CR::m_PURPOSE>},
    {{"012", "022"}, nullptr, New<CFTDEBITINFO>, ERR_DB_DEBITINFO_QUE, true, false, kDebit,
     std::size(kDebit), nullptr},
    {{"013", "033"}, nullptr, New<CFTCREDITBACKINFO>, ERR_DB_CREDITBACKINFO_QUE, true, false,
     kCreditBack, std::size(kCreditBack), nullptr},
    {{"017", "037"}, "037", New<CR>, ERR_DB_CREDITINFO_QUE, true, false, kRemit, std::size(kRemit),
     Col<&CR::m_PURPOSE>},
};

const download::DownloadKind<R> kKind = {
    "413", "514", "DealSS0413.cpp", true, kListings, std::size(kListings),
};

// A null column becomes an empty string, so a null key part is looked up and traced as "" instead
// of being converted by asString.
std::string Text(const zub::db::DValue& v) { return v.isNull() ? std::string() : v.asString(); }

// Supplies the base class with the tables, through kKind, and with the one step they cannot
// express: a second lookup for cross-border rows.
class CDeal0413 : public CDownloadDeal<CQOR413, CQOR514, R> {
public:
    CDeal0413(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CDownloadDeal(kKind, handler, szMsg, pMQAgent)
    {
    }

protected:
    // Must run after rec has been filled from the credit row, or the credit's values would replace
    // the addendum's. When the lookup fails it throws before touching rec.
    void AddAddendum(entity::RowEntity& row, const std::string& strType, R& rec) override
    {
        // The cast is unchecked. It holds because both listings with an addendum type, 031 and
        // 037, create CR rows; naming such a type in the debit or return listing would make this
        // undefined behaviour.
        const CR& credit = static_cast<const CR&>(row);
        CKJTRANSTYPELST kj;
        // The type is part of the key, so a 031 and a 037 row with the same date, node and
        // sequence number each find their own addendum.
        kj.setPrimaryKey(Text(credit.m_SUBDATE), Text(credit.m_SNODENO), Text(credit.m_SNDEQ), strType);
        // Traced before the lookup, so the key is on record even when the read fails. The values
        // are read back from kj and show what was really set.
        Trace2(0, "DealSS0413.cpp", __LINE__,
               "myKjtranstypelst.subdate = [%s],myKjtranstypelst.snodeno = [%s],"
               "myKjtranstypelst.transcode = [%s],myKjtranstypelst.sndeq = [%s]\n",
               Text(kj.m_SUBDATE).c_str(), Text(kj.m_SNODENO).c_str(), Text(kj.m_TRANSCODE).c_str(),
               Text(kj.m_SNDEQ).c_str());
        const int nRet = kj.findByPK();
        // Tested before the general failure, since "not found" also differs from eSQLRtnOK. A
        // cross-border row without its addendum is an error, not a record to be sent with the
        // credit's own texts.
        if (nRet == zub::eSQLRtnNotFound)
            throw CTranExcpPlus("1099", "无法找到对应的跨境贷记业务附加信息明细", ERR_B_I__VFY);
        if (nRet != zub::eSQLRtnOK)
            throw CDBExcpPlus(download::ResultCode(nRet), "查询Kjtranstypelst表失败", ERR_B_I__DB);
        // Only the fields listed in kAddendum change. A 031 record keeps its amount, accounts and
        // sequence numbers from the credit, takes new names, agencies and content, and gains
        // strRecvOpenBankName and strBankContent, which kCredit does not fill.
        download::FillFromRow(kAddendum, std::size(kAddendum), kj, rec, m_lib);
    }
};

} // namespace

DEAL_HANDLER(0413, CDeal0413, kReactFileAnswer);
