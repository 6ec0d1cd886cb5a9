// The free-format message (209) and the general receipt (999) end to end: a
// 209 recorded with RECVFLAG "0" and forwarded, the receiving bank's 999
// closing it ("1") and travelling back; refused 209s recorded "1" and
// answered with a 999 from the centre; refused 999s only logged; bill
// images (206) settled by their receiver's 999.

#include "HandlerCreditFixture.h"
#include "ServiceTexts.h"

namespace credit_test {
namespace {

using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::kThirdBank;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, B3 = kThirdBank, C = kCentreNo;
const std::string kFreeSql = "SELECT SNDBNKNO, SEQNO, RBNKNO, RECVFLAG FROM FREEINFO ORDER BY SNDBNKNO, SEQNO";
const std::string kImageSql = "SELECT PROCSTATE, REVEQ, ERRCODE, ERRDESC FROM BILLIMAGEINFO";

// A 209 of B2's to B1 (sequence number 1, today), already forwarded.
const std::string kSent209 =
    "INSERT INTO FREEINFO (TRANSCODE, SNDDATE, SNDBNKNO, SEQNO, RBNKNO, INFOTYPE, INFOCONT, RECVFLAG) VALUES "
    "('209', '20240102', '" + B2 + "', '1', '" + B1 + "', '1', '通知', '0');";
// A bill image of B2's to B1 (sequence number 1, today), waiting for B1's receipt.
const std::string kSent206 =
    "INSERT INTO BILLIMAGEINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, PROCSTATE) VALUES ('20240102', '" + B2 +
    "', '1', '" + B1 + "', '01');";
const std::string kCentreInForce =
    "UPDATE BNKINFO SET BNKSTATUS = '00', LOGINSTATUS = '00' WHERE BNKNO = '" + C +
    "'; INSERT INTO BNKTRANS (BNKNO, TRANSCODE, AVAILTAG) VALUES ('" + C + "', '209', '0'), ('" + C +
    "', '999', '0');";

std::string Refused(const std::string& code, const std::string& text)
{
    return "999|209|" + B1 + "|" + code + "|" + text;
}

// B1's receipt for B2's 209, with its tags changed.
std::string Receipt(const TagOverrides& over = {}, const std::string& from = B1)
{
    return ServiceText("999", from, B2, over);
}

class FreeFormatTest : public CreditCentreTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(FreeFormatTest, HandlesTheCase)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Road209, FreeFormatTest,
    ::testing::Values(
        HandlerCase{.name = "RecordedAndForwarded",
                    .texts = {ServiceText("209", B1, B2)},
                    .rowSql = kFreeSql,
                    .rows = B1 + "|1|" + B2 + "|0",
                    .queues = {{kQueue02, {"209|" + B1}}},
                    .msgRecord = {"209|1|" + B1}},
        HandlerCase{.name = "ClosedByTheReceiversReceiptWhichTravelsBack",
                    .texts = {ServiceText("209", B2, B1), ServiceText("999", B1, B2)},
                    .rowSql = kFreeSql,
                    .rows = B2 + "|1|" + B1 + "|1",
                    .queues = {{kQueue01, {"209|" + B2}}, {kQueue02, {"999|209|" + B2 + "|0000|"}}},
                    .msgRecord = {"209|0|" + B2}},
        HandlerCase{.name = "DuplicateAnsweredNotForwarded",
                    .texts = {ServiceText("209", B1, B2), ServiceText("209", B1, B2)},
                    .rowSql = kFreeSql,
                    .rows = B1 + "|1|" + B2 + "|0",
                    .queues = {{kQueue01, {Refused("1001", "重票")}}, {kQueue02, {"209|" + B1}}},
                    .syslog = {DuplicateRecordLog("209", B1, "1")},
                    .msgRecord = {"209|1|" + B1}},
        HandlerCase{.name = "ToTheCentreRecordedNotForwarded",
                    .setupSql = kCentreInForce,
                    .texts = {ServiceText("209", B1, C)},
                    .rowSql = kFreeSql,
                    .rows = B1 + "|1|" + C + "|0",
                    .msgRecord = {"209|1|" + B1}},
        HandlerCase{.name = "HeaderSenderOtherThanBodyRefused",
                    .texts = {ServiceText("209", B1, B2, {{"SBN", B3}})},
                    .rowSql = kFreeSql,
                    .rows = B3 + "|1|" + B2 + "|1",
                    .queues = {{kQueue01, {Refused("1099", "报文头发起行和报文体发起行不一致")}}},
                    .msgRecord = {"209|1|" + B1}},
        HandlerCase{.name = "SenderNotLoggedInRefused",
                    .setupSql = "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B1 + "';",
                    .texts = {ServiceText("209", B1, B2)},
                    .rowSql = kFreeSql,
                    .rows = B1 + "|1|" + B2 + "|1",
                    .queues = {{kQueue01, {Refused("1041", "商业银行未登录，不能发起业务")}}},
                    .msgRecord = {"209|1|" + B1}},
        HandlerCase{.name = "ReceiverNotLoggedInStillForwarded",
                    .setupSql = "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B2 + "';",
                    .texts = {ServiceText("209", B1, B2)},
                    .rowSql = kFreeSql,
                    .rows = B1 + "|1|" + B2 + "|0",
                    .queues = {{kQueue02, {"209|" + B1}}},
                    .msgRecord = {"209|1|" + B1}},
        HandlerCase{.name = "ReceiverWithoutThePrivilegeRefused",
                    .setupSql = "DELETE FROM BNKTRANS WHERE BNKNO = '" + B2 + "' AND TRANSCODE = '209';",
                    .texts = {ServiceText("209", B1, B2)},
                    .rowSql = kFreeSql,
                    .rows = B1 + "|1|" + B2 + "|1",
                    .queues = {{kQueue01, {Refused("1218", "接收清算行不允许接收该业务")}}},
                    .msgRecord = {"209|1|" + B1}},
        HandlerCase{.name = "OtherWorkDateRefused",
                    .texts = {ServiceText("209", B1, B2, {{"WD0", "20240101"}})},
                    .rowSql = kFreeSql,
                    .rows = B1 + "|1|" + B2 + "|1",
                    .queues = {{kQueue01, {Refused("1002", "工作日期不正确")}}},
                    .msgRecord = {"209|1|" + B1}},
        // The forward fails: the row stays "0", the sender learns why.
        HandlerCase{.name = "ForwardFailedAnswered",
                    .setupSql = "UPDATE BNKINFO SET QUENAME = 'NOSUCHQ' WHERE BNKNO = '" + B2 + "';",
                    .texts = {ServiceText("209", B1, B2)},
                    .rowSql = kFreeSql,
                    .rows = B1 + "|1|" + B2 + "|0",
                    .queues = {{kQueue01, {Refused("1099", "转发报文至接收行出错")}}},
                    .msgRecord = {"209|1|" + B1}},
        // A refused 209 whose key is taken: the refusal's 999 all the same.
        HandlerCase{.name = "RefusedRepeatStillAnswered",
                    .texts = {ServiceText("209", B1, B2), ServiceText("209", B1, B2, {{"WD0", "20240101"}})},
                    .rowSql = kFreeSql,
                    .rows = B1 + "|1|" + B2 + "|0\n" + B1 + "|1|" + B2 + "|1",
                    .queues = {{kQueue01, {Refused("1002", "工作日期不正确")}}, {kQueue02, {"209|" + B1}}},
                    .syslog = {DuplicateRecordLog("209", B1, "1")},
                    .msgRecord = {"209|1|" + B1}},
        // A database failure in a check: recorded, answered, then the
        // exception queue ends the receiver.
        HandlerCase{.name = "PrivilegeTableUnreadableQueued",
                    .setupSql = "ALTER TABLE BNKTRANS RENAME TO BNKTRANS_AWAY;",
                    .texts = {ServiceText("209", B1, B2)},
                    .rowSql = kFreeSql,
                    .rows = B1 + "|1|" + B2 + "|1",
                    .queues = {{kQueue01, {Refused("1601", "查询商行业务权限表失败")}},
                        {kExptQueue, {"209|" + B1}}},
                    .msgRecord = {"209|1|" + B1},
                    .exitCode = 1}),
    HandlerCaseName());

INSTANTIATE_TEST_SUITE_P(
    Road999, FreeFormatTest,
    ::testing::Values(
        HandlerCase{.name = "BankCodeClosesTheRowToo",
                    .setupSql = kSent209,
                    .texts = {Receipt({{"C42", "8001"}})},
                    .rowSql = kFreeSql,
                    .rows = B2 + "|1|" + B1 + "|1",
                    .queues = {{kQueue02, {"999|209|" + B2 + "|8001|"}}}},
        HandlerCase{.name = "LeadingZerosOfOlzMatch",
                    .setupSql = kSent209,
                    .texts = {Receipt({{"OLZ", "0001"}})},
                    .rowSql = kFreeSql,
                    .rows = B2 + "|1|" + B1 + "|1",
                    .queues = {{kQueue02, {"999|209|" + B2 + "|0000|"}}}},
        HandlerCase{.name = "OtherWithoutRemarkRefused",
                    .setupSql = kSent209,
                    .texts = {Receipt({{"C42", "8399"}})},
                    .rowSql = kFreeSql,
                    .rows = B2 + "|1|" + B1 + "|0"},
        HandlerCase{.name = "TwoDigitCodeRefused",
                    .setupSql = kSent209,
                    .texts = {Receipt({{"C42", "12"}})},
                    .rowSql = kFreeSql,
                    .rows = B2 + "|1|" + B1 + "|0"},
        HandlerCase{.name = "NonBankCodeRefused",
                    .setupSql = kSent209,
                    .texts = {Receipt({{"C42", "1234"}})},
                    .rowSql = kFreeSql,
                    .rows = B2 + "|1|" + B1 + "|0"},
        HandlerCase{.name = "NoSuchMessageRefused",
                    .setupSql = kSent209,
                    .texts = {Receipt({{"OLZ", "9"}})},
                    .rowSql = kFreeSql,
                    .rows = B2 + "|1|" + B1 + "|0"},
        // Only the receiver of the 209 may close it.
        HandlerCase{.name = "FromAnotherThanTheReceiverRefused",
                    .setupSql = kSent209,
                    .texts = {Receipt({}, B3)},
                    .rowSql = kFreeSql,
                    .rows = B2 + "|1|" + B1 + "|0"},
        HandlerCase{.name = "ReceiverOfTheReceiptNotLoggedInRefused",
                    .setupSql = kSent209 + "UPDATE BNKINFO SET LOGINSTATUS = '01' WHERE BNKNO = '" + B2 + "';",
                    .texts = {Receipt()},
                    .rowSql = kFreeSql,
                    .rows = B2 + "|1|" + B1 + "|0"},
        HandlerCase{.name = "OtherAnsweredTypeOnlyForwarded",
                    .setupSql = kSent209,
                    .texts = {Receipt({{"02B", "001"}})},
                    .rowSql = kFreeSql,
                    .rows = B2 + "|1|" + B1 + "|0",
                    .queues = {{kQueue02, {"999|001|" + B2 + "|0000|"}}}},
        HandlerCase{.name = "ToTheCentreRecordedNotForwarded",
                    .setupSql = kSent209 + kCentreInForce + "UPDATE FREEINFO SET SNDBNKNO = '" + C + "';",
                    .texts = {ServiceText("999", B1, C, {{"RBN", C}})},
                    .rowSql = kFreeSql,
                    .rows = C + "|1|" + B1 + "|1"},
        HandlerCase{.name = "BillImageAnsweredWithSuccess",
                    .setupSql = kSent206,
                    .texts = {Receipt({{"02B", "206"}})},
                    .rowSql = kImageSql,
                    .rows = "00|1||",
                    .queues = {{kQueue02, {"999|206|" + B2 + "|0000|"}}}},
        HandlerCase{.name = "BillImageAnsweredWithABankCode",
                    .setupSql = kSent206,
                    .texts = {Receipt({{"02B", "206"}, {"C42", "8399"}, {"72A", "影像不清"}})},
                    .rowSql = kImageSql,
                    .rows = "11|1|8399|影像不清",
                    .queues = {{kQueue02, {"999|206|" + B2 + "|8399|影像不清"}}}},
        HandlerCase{.name = "BillImageFromAnotherThanTheReceiverRefused",
                    .setupSql = kSent206,
                    .texts = {Receipt({{"02B", "206"}}, B3)},
                    .rowSql = kImageSql,
                    .rows = "01|||"}),
    HandlerCaseName());

} // namespace
} // namespace credit_test
