// The simulator tree's transaction library: entries logged by a handler's
// object are kept and become SYSLOG rows (without a record time) when the
// object ends; the free-trade-zone file queue comes from FTBNKMQINFO; every
// trace line names the class's source "TransLibPlus", whichever file of the
// class writes it.
#include "../vorn_1/entity/EntityTest.h"

#include "QOR999.h"
#include "TransLibPlus.h"

#include <memory>
#include <regex>

namespace {

using SimuTransLibTest = entity_test::DbTest;

std::string Str(const CString& s)
{
    return std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength()));
}

// Whether err holds a trace line of the class's source with this text.
bool TracedByTheClass(const std::string& err, const std::string& text)
{
    return std::regex_search(err, std::regex(R"(\|    TransLibPlus\|[0-9]{5}\] )" + text));
}

TEST_F(SimuTransLibTest, LoggedEntriesBecomeRowsWhenTheObjectEnds)
{
    db.psql("DELETE FROM syslog");
    testing::internal::CaptureStderr();
    {
        CTransLibPlus lib("001", true, nullptr);
        CString strSeq("77");
        lib.SetSrcSeqNo(strSeq);
        lib.WriteLog(CString("1099"), LOGTYP_ERR, CString("send failed"));
        // "1501" without a sender: a row and no notice.
        lib.WriteLog(CString("1501"), LOGTYP_GEN, CString("format"));
        lib.WriteLog(ERR_CAUGHT_UNKNOWN_EXCPT, LOGTYP_WAR, -1);
        EXPECT_EQ(db.psql("SELECT count(*) FROM syslog"), "0"); // nothing yet
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(TracedByTheClass(err, R"(finallog:\[1099\]send failed)")) << err;
    EXPECT_EQ(err.find("send209"), std::string::npos) << err;

    const std::string rows = committed(
        "SELECT string_agg(proname || '|' || logcode || '|' || logtype || '|' || readflag || '|' || "
        "(recdtime IS NULL)::text, ';' ORDER BY ctid) FROM syslog");
    EXPECT_EQ(rows, "SS0001|1099|9|0|true;SS0001|1501|0|0|true;SS0001|1999|2|0|true");
    EXPECT_EQ(committed("SELECT lognote FROM syslog WHERE logcode = '1099'"), "[][77]send failed");
    EXPECT_NE(committed("SELECT lognote FROM syslog WHERE logcode = '1999'").find("[sqlcode=-1]"),
              std::string::npos);
}

TEST_F(SimuTransLibTest, FreeTradeHugeSendNeedsAnFtbnkmqinfoRow)
{
    db.psql("DELETE FROM ftbnkmqinfo WHERE bankno = '10310000000002'");
    CTransLibPlus lib("001", true, nullptr);
    CQOR999 msg;
    msg.m_strDstAddr = "10310000000002"; // has a BNKINFO row
    testing::internal::CaptureStderr();
    try {
        lib.SendFTHugeMsg(&msg, 0, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (CTranExcpPlus& e) {
        EXPECT_EQ(Str(e.GetErrCode()), "1099");
        EXPECT_EQ(Str(e.GetErrInfo()), "发起行不存在");
        EXPECT_EQ(e.gettype(), ERR_B_U__SND);
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(SimuTransLibTest, LookupsTakeOneHundredAsTheMissingRow)
{
    CTransLibPlus lib("001", true, nullptr);
    CString strCode("777");
    try {
        lib.ChkQORCode(strCode);
        ADD_FAILURE() << "no exception";
    } catch (CTranExcpPlus& e) {
        EXPECT_EQ(Str(e.GetErrCode()), "1099");
        EXPECT_EQ(Str(e.GetErrInfo()), "业务类型审核失败");
        EXPECT_EQ(e.gettype(), ERR_B_I__VFY);
    }
    CString strBank("99999999999999");
    try {
        lib.ChkInitBnkNo(strBank, 1);
        ADD_FAILURE() << "no exception";
    } catch (CTranExcpPlus& e) {
        EXPECT_EQ(Str(e.GetErrCode()), "1099");
        EXPECT_EQ(Str(e.GetErrInfo()), "发起行不存在--99999999999999");
        EXPECT_EQ(e.gettype(), ERR_B_I__VFY);
    }
    // A single send goes on past the missing bank row and fails only at the
    // put, which has no queue.
    CQOR999 msg;
    msg.m_strDstAddr = strBank;
    testing::internal::CaptureStderr();
    EXPECT_THROW(lib.SingleSendMsg(&msg, 0, nullptr), CTranExcpPlus);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(TracedByTheClass(err, R"(bnkInfo\.findByPK\(\) = 100\n)")) << err;
}

TEST_F(SimuTransLibTest, ReceiptsDrawNoSequenceValue)
{
    const std::string before = committed("SELECT nextval('message_seq')");
    testing::internal::CaptureStderr();
    {
        CTransLibPlus lib("001", true, nullptr);
        CQOR999 answered;
        answered.m_strScrAddr = "10310000000002";
        lib.SendQOR009(CString("0000"), CString("ok"), CString("10310000000002"), CString("5"), &answered,
                       nullptr);
        lib.SendQOR099(CString("0000"), CString("ok"), CString("10310000000002"), CString("6"), &answered,
                       nullptr);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::stoll(committed("SELECT nextval('message_seq')")), std::stoll(before) + 1);
}

} // namespace
