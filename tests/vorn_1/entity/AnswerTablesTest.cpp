// The reply, reconciliation-result, bill-image, debit-reversal-detail and
// detail-download-request tables run through the row-class suite
// (RowTableSuite.h): each descriptor is the table as the system defines it. None
// of these classes adds an operation to the pattern; DETDLAPLY takes its key
// in setPrimaryKey in another order than its statements test it.

#include "ANSBOOK.h"
#include "BCHKSTATUS.h"
#include "BILLIMAGEINFO.h"
#include "CCANDET.h"
#include "DETDLAPLY.h"
#include "RowTableSuite.h"

namespace entity_test {
namespace {

using Keys = std::vector<std::string>;

template <class Row> void setKey2(Row& r, const Keys& v) { r.setPrimaryKey(v[0], v[1]); }
template <class Row> void setKey3(Row& r, const Keys& v) { r.setPrimaryKey(v[0], v[1], v[2]); }
template <class Row> void setKey4(Row& r, const Keys& v) { r.setPrimaryKey(v[0], v[1], v[2], v[3]); }

INSTANTIATE_TEST_SUITE_P(
    Answer, RowTableTest,
    ::testing::Values(
        rowTable<CANSBOOK>(
            "ANSBOOK",
            "TRANSCODE, ANSDATE, ANSTIME, RBNKNO, RAGENCYNO, RBOOKNO, BINQDATE, BIBNKNO, BIBOOKNO, ANSCONT, CDTIME",
            {"ANSDATE", "RBNKNO", "RBOOKNO"}, {"ANSDATE", "RBNKNO", "RBOOKNO"}, &setKey3<CANSBOOK>),
        rowTable<CBCHKSTATUS>(
            "BCHKSTATUS",
            "CHKDATE, BNKCODE, CNUM, CMONEY, DNUM, DMONEY, CONFLAG",
            {"CHKDATE", "BNKCODE"}, {"CHKDATE", "BNKCODE"}, &setKey2<CBCHKSTATUS>),
        rowTable<CBILLIMAGEINFO>(
            "BILLIMAGEINFO",
            "WRKDATE, SUBDATE, SNODENO, SNDEQ, RNODENO, REVEQ, NETNO, OLDTRANSCODE, OLDSNODENO, OLDWRKDATE, "
            "OLDSNDEQ, OLDTYPE, OLDPAYBANKCODE, OLDPAYERACC, OLDPAYERNAME, CONTENT, WARRANTTYPE, WARRANTDATE, "
            "WARRANTNO, PROCSTATE, PDTIME, ASKTIME, ERRCODE, ERRDESC",
            {"SUBDATE", "SNODENO", "SNDEQ"}, {"SUBDATE", "SNODENO", "SNDEQ"}, &setKey3<CBILLIMAGEINFO>),
        rowTable<CCCANDET>(
            "CCANDET",
            "SUBDATE, TRANSCODE, SBNKNO, AGENCYNO, SNODESEQ, WRKDATE, NETNO, SUBTIME, OTRANSCODE, OSUBDATE, "
            "OBNKNO, OASEQ, OTRNMONEY, CDTIME, PSTATUS, PDTIME",
            {"SUBDATE", "TRANSCODE", "SBNKNO", "SNODESEQ"}, {"SUBDATE", "TRANSCODE", "SBNKNO", "SNODESEQ"},
            &setKey4<CCCANDET>),
        rowTable<CDETDLAPLY>(
            "DETDLAPLY",
            "TRANSCODE, SUBDATE, SUBTIME, SBNKNO, ASEQ, IWRKDATE, ITRANSCODE, CDTIME, PSTATUS, PDTIME",
            {"TRANSCODE", "SUBDATE", "SBNKNO", "ASEQ"}, {"SUBDATE", "TRANSCODE", "SBNKNO", "ASEQ"},
            &setKey4<CDETDLAPLY>)),
    RowTableName());

} // namespace
} // namespace entity_test
