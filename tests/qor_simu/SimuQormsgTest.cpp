// The simulator tree's message layer: a factory of four types, the 145-row
// dictionary, tags of any length, body initialisation without output, and
// trace lines through ReTrace.
#include "BaseQOR.h"
#include "QORBusinessData.h"
#include "QORFactory.h"
#include "taginfo.h"

#include "../vorn_1/qormsg/SampleTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <regex>
#include <set>

namespace {

std::string Str(const CString& s)
{
    return std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength()));
}

TEST(SimuFactory, KnowsTheFourTypesAndNoOther)
{
    // Each key of the list below must give an object exactly when it stands in this set, so a type
    // added to the factory has to be added here too.
    const std::set<std::string> known = {"001", "009", "209", "999"};
    testing::internal::CaptureStdout();
    for (const char* key : {"001", "002", "003", "004", "006", "007", "009", "011", "012", "013",
                            "016", "017", "031", "033", "037", "099", "209", "999", "101", "102",
                            "201", "202", "207", "208", "501", "502", "503", "504", "205", "215",
                            "305", "315", "413", "514", "541", "542", "613", "614"}) {
        std::unique_ptr<CBaseQOR> obj(CreateQORMsgObject(key));
        EXPECT_EQ(obj != nullptr, known.count(key) == 1) << key;
    }
    // Parsing keeps the same limit as the factory: the sample text of an unsupported type gives a
    // null pointer and no exception.
    std::unique_ptr<CBaseQOR> none(CBaseQOR::FromString(SampleMessage("002").c_str(), 0));
    EXPECT_EQ(none, nullptr);
    std::unique_ptr<CBaseQOR> credit(CBaseQOR::FromString(SampleMessage("001").c_str(), 0));
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(Str(credit->m_strQORCode), "001");
    testing::internal::GetCapturedStdout();
}

TEST(SimuDictionary, EndsAfter144TagRowsOfThreeKinds)
{
    static_assert(TI_MAX == 144);
    // The row at index TI_MAX closes the table with a null name and zero lengths, which makes 145
    // rows in all for 144 tags.
    EXPECT_EQ(g_TagDict[TI_MAX].name, nullptr);
    EXPECT_EQ(g_TagDict[TI_MAX].minlen, 0);
    EXPECT_EQ(g_TagDict[TI_MAX].maxlen, 0);
    int kinds[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < TI_MAX; ++i) {
        ASSERT_NE(g_TagDict[i].name, nullptr) << i;
        // This must come before the count below, because the type is used as an index into kinds;
        // a value out of range ends the test first.
        ASSERT_TRUE(g_TagDict[i].type >= 0 && g_TagDict[i].type <= TAG_BANKNO) << i;
        ++kinds[g_TagDict[i].type];
    }
    // The bank-number rows are text rows checked as bank numbers.
    EXPECT_EQ(kinds[TAG_TEXT] + kinds[TAG_BANKNO], 106);
    // The expected counts cover the whole table: 106 + 10 + 0 + 28 = 144, which is TI_MAX. A new
    // tag row changes one of them and TI_MAX together.
    EXPECT_EQ(kinds[TAG_DATE], 10);
    EXPECT_EQ(kinds[TAG_CHINESE], 0);
    EXPECT_EQ(kinds[TAG_NUMBER], 28);
    EXPECT_STREQ(g_TagDict[TI_CBW].name, "CBW");
    EXPECT_EQ(g_TagDict[TI_CBW].maxlen, 420);
    EXPECT_STREQ(g_TagDict[TI_DTN].name, "DTN");
    EXPECT_EQ(g_TagDict[TI_DTN].maxlen, 8);
}

TEST(SimuTagBlock, NamesAndValuesOfAnyLengthAreKeptWhole)
{
    const std::string longValue(5000, 'v');
    QORBusinessData block(("{2::ABC:" + longValue + ":DEF:x}").c_str());
    CString name, value;
    ASSERT_TRUE(block.GetTag(0, name, value));
    EXPECT_EQ(Str(name), "ABC");
    EXPECT_EQ(value.GetLength(), 5000);

    const std::string longName(300, 'N');
    QORBusinessData built;
    EXPECT_TRUE(built.AddTag(longName.c_str(), longValue.c_str()));
    ASSERT_TRUE(built.GetTag(0, name, value));
    EXPECT_EQ(name.GetLength(), 300);
    EXPECT_EQ(value.GetLength(), 5000);

    // The text is taken before the second AddTag, so the comparison shows that a repeated name
    // neither replaces the old value nor adds another tag.
    CString before = built.ToString();
    EXPECT_EQ(built.AddTag(longName.c_str(), "other"), 0); // a name already present
    EXPECT_EQ(Str(built.ToString()), Str(before));
}

TEST(SimuMessages, InitBodyEmptiesEveryBodyFieldSilently)
{
    for (const char* type : {"001", "009"}) {
        SCOPED_TRACE(type);
        testing::internal::CaptureStdout();
        std::unique_ptr<CBaseQOR> obj(CBaseQOR::FromString(SampleMessage(type).c_str(), 0));
        // GoogleTest allows one stdout capture at a time, so this one has to end before the
        // capture around InitBody starts.
        std::string parseOut = testing::internal::GetCapturedStdout();
        ASSERT_NE(obj, nullptr) << parseOut;
        QORBusinessData full;
        obj->BodyToMsgBusData(&full, 0);
        // An empty block "{2:}" is 4 characters long, so a greater length proves that at least one
        // tag was written. Without this, the final check would also pass for a sample that fills
        // nothing.
        EXPECT_GT(full.GetLength(), 4); // the sample fills the body

        testing::internal::CaptureStdout();
        obj->InitBody();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // A new block is used because the first still holds the tags written before InitBody.
        QORBusinessData empty;
        obj->BodyToMsgBusData(&empty, 0);
        EXPECT_EQ(Str(empty.ToString()), "{2:}"); // no field left to write
    }
}

TEST(SimuMessages, SetErrMsgTracesThroughReTrace)
{
    std::unique_ptr<CBaseQOR> obj(CreateQORMsgObject("999"));
    ASSERT_NE(obj, nullptr);
    testing::internal::CaptureStderr();
    obj->SetErrMsg("reason %d", 7);
    std::string err = testing::internal::GetCapturedStderr();
    // The digits change from run to run, so only the shape of the line's start is tested; the
    // message itself is checked next, where "reason %d" with 7 must read "reason 7".
    EXPECT_TRUE(std::regex_search(err, std::regex(R"(^\[[0-9]{8}\|[0-9]{9}\|)"))) << err;
    EXPECT_NE(err.find("reason 7"), std::string::npos) << err;
}

} // namespace
