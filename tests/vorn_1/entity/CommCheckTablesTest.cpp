// The communication check's tables run through the row-class suite
// (RowTableSuite.h): each descriptor is the table as the system defines it.
#include "BANKNETSTATUS.h"
#include "COMCHK.h"
#include "RowTableSuite.h"

namespace entity_test {
namespace {

using Keys = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    CommCheck, RowTableTest,
    ::testing::Values(
        rowTable<CBANKNETSTATUS>("BANKNETSTATUS", "BANKNO, WAITNUM, UPDATETIME", {"BANKNO"}, {"BANKNO"},
                                 [](CBANKNETSTATUS& r, const Keys& v) { r.setPrimaryKey(v[0]); }),
        rowTable<CCOMCHK>("COMCHK", "TRANSCODE, SNDDATE, SNDTIME, CSEQNO, RCVBNKNO, SNDDTIME, RCVDTIME",
                          {"SNDDATE", "CSEQNO"}, {"SNDDATE", "CSEQNO"},
                          [](CCOMCHK& r, const Keys& v) { r.setPrimaryKey(v[0], v[1]); })),
    RowTableName());

} // namespace
} // namespace entity_test
