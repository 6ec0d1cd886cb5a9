// The service handlers' frame in-process: the parse step's class check, the
// centre's answer header, and error answers to a destination in neither
// bank table.
#include "LibFixture.h"
#include "MsgIdent.h"
#include "QOR208.h"
#include "QOR209.h"
#include "QOR999.h"
#include "ServiceDeal.h"
#include "ServiceHandlers.h"
#include "vorn_test/CentreFixture.h"

#include <memory>

namespace {

using ServiceFrame = LibTest;
using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::MessageText;

TEST_F(ServiceFrame, ParseRefusesAnotherClass)
{
    CTransLibPlus lib("209", true, agent.get());
    const std::string text = MessageText("999", kBankUnderTest, kCentreNo, ":WD0:20240102:OLZ:1:02B:209:051:20240102"
                                                                          ":RBN:10310000000002:C42:0000");
    CBaseQOR* pMsg = nullptr;
    try {
        ParseTyped<CQOR209>(lib, pMsg, text.c_str());
        ADD_FAILURE() << "a 999 taken for a 209";
    } catch (const CMsgExcpPlus& e) {
        EXPECT_STREQ("1501", e.GetErrCode());
        EXPECT_STREQ("报文转换出错", e.GetErrInfo());
    }
    std::unique_ptr<CBaseQOR> owned(pMsg);
    EXPECT_NE(nullptr, dynamic_cast<CQOR999*>(owned.get()));
}

TEST_F(ServiceFrame, CentreAnswerHeader)
{
    CQOR208 answer;
    FillCentreHeader(answer, "208", kCentreNo, kBankUnderTest, "MSG00000000000000007", "20240102", "20240102101112");
    EXPECT_STREQ("208", answer.m_strQORCode);
    EXPECT_EQ('S', answer.m_cSubSysID);
    EXPECT_STREQ(kCentreNo, answer.m_strScrAddr);
    EXPECT_STREQ(kBankUnderTest, answer.m_strDstAddr);
    EXPECT_STREQ("MSG00000000000000007", answer.m_strMsgRefID);
    EXPECT_EQ(20, answer.m_strMsgID.GetLength());
    EXPECT_EQ(0, std::string(answer.m_strMsgID).rfind("Msg", 0));
    EXPECT_STREQ("20240102", answer.m_strWorkDateH);
    EXPECT_STREQ("20240102101112", answer.m_strSendTime);
    EXPECT_EQ('5', answer.m_cPriLevel);
}

// An error answer to a code in neither table is only logged; an answer that
// must arrive raises the refusal.
TEST_F(ServiceFrame, AnswerToAnUnknownDestination)
{
    CTransLibPlus lib("207", true, agent.get());
    CQOR208 answer;
    FillCentreHeader(answer, "208", kCentreNo, "10510000000005", "MSG00000000000000007", "20240102",
                     "20240102101112");
    SendToAgency(lib, &answer, 1, agent.get());
    EXPECT_NE(std::string::npos, TraceText().find("查找行号失败,无此记录"));
    try {
        SendToAgency(lib, &answer, 0, agent.get());
        ADD_FAILURE() << "no refusal";
    } catch (const CCommonExcp& e) {
        EXPECT_EQ(ERR_B_I__VFY, e.gettype());
    }
}

} // namespace
