// Opsdesk's agreement-change notices (821) in-process: the gain notice the
// same to every bank in the business, the payment notices one per bank with
// its own changes and serial number, a bank of type 1, an unknown bank, a
// failed count.
#include <gtest/gtest.h>

#include <string>

#include "CorpChg.h"
#include "OpsdeskFixture.h"

using namespace vorn::test;

namespace {

using OpsdeskCorpChg = opsdesk_test::OpsdeskOps;
using opsdesk_test::Rec821;

TEST_F(OpsdeskCorpChg, GainToAllAndPaymentPerBank)
{
    Sql(opsdesk_test::kCorpChgSeed);
    char date[] = "20240102", all[] = "00000000000000";
    SendCorpChgInfo(agent.get(), date, all);

    const std::string gainRec = Rec821(1, "1", "C00000001", "自来水公司", "F0001", "水费", "1", "户号", "10210000000001");
    std::string gainId;
    // Banks 01 and 02 get the same gain notice, then each its payment notice.
    for (const char* q : {"QORBNK01FQ", "QORBNK02FQ"}) {
        const MqMessage gain = centre->get(q, 5);
        ASSERT_TRUE(gain.got) << q;
        EXPECT_EQ(gain.text.substr(11, 3), "821");
        EXPECT_EQ(gain.file.substr(gain.file.find(":DTN:")), ":DTN:1:DET:" + gainRec + "}");
        if (gainId.empty())
            gainId = gain.text.substr(46, 20);
        EXPECT_EQ(gain.text.substr(46, 20), gainId);
    }
    const MqMessage pay1 = centre->get("QORBNK01FQ", 5);
    const MqMessage pay2 = centre->get("QORBNK02FQ", 5);
    ASSERT_TRUE(pay1.got);
    ASSERT_TRUE(pay2.got);
    EXPECT_EQ(pay1.file.substr(pay1.file.find(":DTN:")), ":DTN:0}");
    EXPECT_EQ(pay2.file.substr(pay2.file.find(":DTN:")),
              ":DTN:1:DET:" + Rec821(1, "2", "C00000003", "电力公司", "F0002", "电费", "2", "", "") + "}");
    EXPECT_EQ(pay1.text.substr(46, 20), pay2.text.substr(46, 20));  // one identifier for the payment notices
    EXPECT_NE(pay1.file.substr(0, 60), pay2.file.substr(0, 60));     // each its own serial number
    // Bank 03 takes no part in the business; the centre is never a payee.
    EXPECT_FALSE(centre->get("QORBNK03FQ", 0).got);
}

TEST_F(OpsdeskCorpChg, OneBankTypeOneUnknownAndFailedCount)
{
    Sql("UPDATE BNKINFO SET ZIPCODE='1' WHERE BNKNO='10310000000002';"
        "INSERT INTO DSF_BNKMQINFO (BANKNO, QUENAME, FILEQUENAME) VALUES ('99900000000000', 'QORCENTERQ', "
        "'QORCENTERFQ')");
    char date[] = "20240102", two[] = "10310000000002";
    SendCorpChgInfo(agent.get(), date, two);
    // The gain notice goes to the centre, the payment notice to the bank.
    const MqMessage gain = centre->get("QORCENTERFQ", 5);
    ASSERT_TRUE(gain.got);
    EXPECT_EQ(gain.text.substr(32, 14), "99900000000000");
    const MqMessage pay = centre->get("QORBNK02FQ", 5);
    ASSERT_TRUE(pay.got);
    EXPECT_EQ(pay.text.substr(32, 14), "10310000000002");

    // Unknown to BNKINFO and without a queue: both traced, nothing thrown.
    char unknown[] = "19999999999999";
    EXPECT_EQ(Refusal([&] { SendCorpChgInfo(agent.get(), date, unknown); }), "");

    Sql("ALTER TABLE DSF_PAYCORPCHG RENAME TO DSF_PAYCORPCHG_GONE");
    EXPECT_EQ(Refusal([&] { SendCorpChgInfo(agent.get(), date, two); }).substr(0, 4), "1601");
}

} // namespace
