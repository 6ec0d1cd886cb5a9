// Opsdesk's fee-item lists in-process on a seeded centre: the 824 to one
// bank and to all (banks in the business, then participants in effect),
// the 820 with its selection, a missing corporation and a bank of type 1
// addressed to the centre; a failed count fails the command.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "FeeItems.h"
#include "OpsdeskFixture.h"

using namespace vorn::test;

namespace {

using OpsdeskFeeItems = opsdesk_test::OpsdeskOps;
using opsdesk_test::Rec820;
using opsdesk_test::Rec824;

TEST_F(OpsdeskFeeItems, AllFeeItemsToEveryBankAndParticipant)
{
    char date[] = "20240102", all[] = "00000000000000";
    SendAllFeeItems(agent.get(), date, all);
    // Banks in the business (01, 02), then the participants in effect.
    std::string msgId, body;
    for (const char* q : {"QORBNK01FQ", "QORBNK02FQ", "QORTC01FQ", "QORTC02FQ"}) {
        const MqMessage m = centre->get(q, 5);
        ASSERT_TRUE(m.got) << q;
        EXPECT_EQ(m.text.substr(11, 3), "824");
        const std::string id = m.text.substr(46, 20);
        if (msgId.empty()) {
            msgId = id;
            body = m.file;
        }
        EXPECT_EQ(id, msgId) << q;  // one identifier for every recipient
        EXPECT_EQ(m.file, body) << q;
    }
    EXPECT_FALSE(centre->get("QORBNK03FQ", 0).got);
    const std::string seq = body.substr(8, 32);
    EXPECT_EQ(body, "{2::CLZ:" + seq + ":WD0:20240102:DTN:2:DET:" + Rec824(1, "F0001", "水费", "1", "按月") +
                        Rec824(2, "F0002", "电费", "2", "") + "}");

    // One bank: no type check, that bank alone.
    char one[] = "10410000000003";
    SendAllFeeItems(agent.get(), date, one);
    EXPECT_TRUE(centre->get("QORBNK03FQ", 5).got);
    // An empty list: the summary and the tail.
    Sql("DELETE FROM DSF_ALLFEEITEMS");
    SendAllFeeItems(agent.get(), date, one);
    const MqMessage empty = centre->get("QORBNK03FQ", 5);
    ASSERT_TRUE(empty.got);
    EXPECT_EQ(empty.file.substr(40), ":WD0:20240102:DTN:0}");
}

TEST_F(OpsdeskFeeItems, CorporationFeeItemsSelectionAndTypeOneBank)
{
    char date[] = "20240102", all[] = "00000000000000";
    SendAllCorpFeeItems(agent.get(), date, all);
    const MqMessage m = centre->get("QORBNK01FQ", 5);
    ASSERT_TRUE(m.got);
    EXPECT_EQ(m.text.substr(11, 3), "820");
    EXPECT_TRUE(centre->get("QORBNK02FQ", 5).got);
    EXPECT_FALSE(centre->get("QORTC01FQ", 0).got);  // no participant gets the 820
    const std::string seq = m.file.substr(8, 32);
    const std::string rows = m.file.substr(m.file.find(":DET:") + 5);
    EXPECT_EQ(m.file.substr(0, m.file.find(":DET:")), "{2::CLZ:" + seq + ":WD0:20240102:DTN:2");
    // Order of the listing is the database's: both rows, numbered 1 and 2.
    EXPECT_EQ(rows.size(), 2 * 157 + 1u);
    EXPECT_NE(rows.find(Rec820(1, "C00000001", "自来水公司", "F0001", "1", "户号", "10210000000001").substr(8)),
              std::string::npos);
    EXPECT_NE(rows.find(Rec820(1, "C00000009", "", "F0003", "1", "用户编号", "10310000000002").substr(8)),
              std::string::npos);

    // A bank of type 1 is addressed to the centre, on the centre's file queue.
    Sql("UPDATE BNKINFO SET ZIPCODE='1' WHERE BNKNO='10410000000003';"
        "INSERT INTO DSF_BNKMQINFO (BANKNO, QUENAME, FILEQUENAME) VALUES ('99900000000000', 'QORCENTERQ', "
        "'QORCENTERFQ')");
    char three[] = "10410000000003";
    SendAllCorpFeeItems(agent.get(), date, three);
    const MqMessage c = centre->get("QORCENTERFQ", 5);
    ASSERT_TRUE(c.got);
    EXPECT_EQ(c.text.substr(32, 14), "99900000000000");
    // An unknown bank is traced, not thrown.
    char unknown[] = "19999999999999";
    EXPECT_EQ(Refusal([&] { SendAllCorpFeeItems(agent.get(), date, unknown); }), "");

    // A failed count fails the command.
    Sql("ALTER TABLE DSF_CORPFEE RENAME TO DSF_CORPFEE_GONE");
    EXPECT_EQ(Refusal([&] { SendAllCorpFeeItems(agent.get(), date, all); }).substr(0, 4), "1601");
}

} // namespace
