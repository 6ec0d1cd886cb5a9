// The clearing-day notices 418, 505, 642, 702, 704 and the totals 713 and
// 513, body by body: what the senders' objects write, and what a read takes
// or refuses.
#include "QOR418.h"
#include "QOR505.h"
#include "QOR513.h"
#include "QOR642.h"
#include "QOR702.h"
#include "QOR704.h"
#include "QOR713.h"
#include "QORBusinessData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Body(CBaseQOR& msg)
{
    CString text;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = msg.BodyToString(text, 0);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, rc);
    return static_cast<const char*>(text);
}

// Reads a body; 0 or 1, with the error text's reason (after the identifier
// frame) in *why.
int Read(CBaseQOR& msg, const std::string& body, std::string* why = nullptr)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = msg.BodyFromString(body.c_str(), 0);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    if (why != nullptr) *why = static_cast<const char*>(msg.m_strErrMsg);
    return rc;
}

TEST(NoticeMessages, DictionaryTypesPadCutAndLeaveOutEmptyValues)
{
    CQOR418 n418;
    n418.m_strSeqNO = "123";
    n418.m_strWorkDateB = "20240102";
    n418.m_strRecvBnkCode = "10210000000001";
    n418.m_strSysStatusBefore = "01";
    n418.m_strSysStatusAfter = "00";
    EXPECT_EQ("{2::CLZ:" + std::string(29, '0') + "123:WD0:20240102:RBN:10210000000001:CI4:01:CI5:00}", Body(n418));
    CQOR418 back;
    ASSERT_EQ(0, Read(back, Body(n418)));
    EXPECT_STREQ("123", back.m_strSeqNO);

    CQOR505 n505;
    n505.m_strRecvBnkCode = "10210000000001";
    n505.m_strExitType = "0";
    EXPECT_EQ("{2::RBN:10210000000001:TYP:0}", Body(n505));
    std::string why;
    EXPECT_EQ(1, Read(n505, "{2::RBN:10210000000001:TYP: }", &why));
    EXPECT_NE(std::string::npos, why.find("TAG[TYP]不能为空")) << why;

    CQOR642 n642;
    n642.m_strCentProcDate = "20240102";
    n642.m_strCentProcTime = "090000";
    n642.m_strRecvBnkCode = "10210000000001";
    n642.m_strChgBnkNo = "10310000000002";
    n642.m_strBnkName = std::string(70, 'N').c_str();
    n642.m_strContactTelNo = "1";
    n642.m_strStatus = "00";
    n642.m_strChgType = "1";
    n642.m_strBnkType = "1";
    const std::string body = Body(n642);
    EXPECT_EQ(60, n642.m_strBnkName.GetLength());
    EXPECT_EQ(std::string::npos, body.find(":PSC:"));
    n642.InitBody();
    EXPECT_TRUE(n642.m_strBnkName.IsEmpty());
}

TEST(NoticeMessages, LiteralTypesWriteEveryTagAndCheckTheirOwnLimits)
{
    CQOR702 n702;
    n702.m_strCenterDate = "20240102";
    n702.m_strCenterTime = "090000";
    n702.m_strRecvBnkCode = "10210000000001";
    n702.m_strPreWkDate = "20240102";
    n702.m_strWorkDateB = "20240103";
    const std::string body = Body(n702);
    EXPECT_EQ("{2::CCD:20240102:CCT:090000:RBN:10210000000001:PWD:20240102:WD0:20240103:CUK::PRK:}", body);
    CQOR702 back;
    EXPECT_EQ(0, Read(back, body));

    struct Case {
        std::string body;
        const char* why;
    } cases[] = {
        {"{2::CCD:20240102:CCT:09000:RBN:10210000000001:PWD:20240102:WD0:20240103}", "702报文取中心处理时间出错"},
        {"{2::CCD:20240102:CCT:090000:RBN:10210000000001:PWD:20240102:WD0:20240103:CUK:" + std::string(15, 'K') +
             "}",
         "702报文取当前工作日MAC KEY出错"},
    };
    for (const Case& c : cases) {
        std::string why;
        CQOR702 m;
        EXPECT_EQ(1, Read(m, c.body, &why));
        EXPECT_NE(std::string::npos, why.find(c.why)) << why;
    }

    CQOR704 n704;
    n704.m_strCenterDate = "20240102";
    n704.m_strCenterTime = "090000";
    n704.m_strRecvBnkCode = "10210000000001";
    n704.m_strPreFieldWkDate = "20240102";
    n704.m_strPreFieldID = "1";
    n704.m_strWorkDateB = "20240102";
    n704.m_strFieldID = "2";
    const std::string b704 = Body(n704);
    EXPECT_EQ("{2::CCD:20240102:CCT:090000:RBN:10210000000001:PWD:20240102:WD0:20240102:CCH:2:PCH:1}", b704);
    // The bank tag travels padded to 14, which the type's own read refuses.
    std::string why;
    CQOR704 back704;
    EXPECT_EQ(1, Read(back704, b704, &why));
    EXPECT_NE(std::string::npos, why.find("704报文取接收行行号出错")) << why;
}

template <class M, class Line> void FillTotals(M& m, int lines)
{
    m.m_strWorkDate = "20240103";
    m.m_strCenterDate = "20240102";
    m.m_strFesSeqNO = std::string(31, '0').append("7").c_str();
    m.m_strEntPsCode = "10210000000001";
    m.m_strCurrencyType = "CNY";
    m.m_strCreditTotalCount = "00000001";
    m.m_strCreditTotalAmount = "000000000000075";
    m.m_strDibitTotalCount = "00000000";
    m.m_strDibitTotalAmount = "000000000000000";
    m.m_strCDFlag = "C";
    m.m_strNetAmount = "000000000000075";
    for (int i = 1; i <= lines; ++i) {
        Line* line = new Line;
        line->strSerialNO.Format("%02d", i);
        line->strQORCode = "001";
        line->strCurrencyType = "CNY";
        line->strLoanCount = "00000001";
        line->strLoanAmount = i == 1 ? "1234567890123456" : "7";
        line->strBorrowCount = "00000000";
        line->strBorrowAmount = "000000000000000";
        m.m_lstDetail.linkin(line);
    }
}

TEST(NoticeMessages, TotalsCarryTheirLinesAsFixedRecords)
{
    CQOR713 empty;
    FillTotals<CQOR713, SDetail713USE>(empty, 0);
    const std::string b0 = Body(empty);
    EXPECT_NE(std::string::npos, b0.find(":92A:000000000000075:DZN:0}"));

    CQOR713 three;
    FillTotals<CQOR713, SDetail713USE>(three, 3);
    const std::string b3 = Body(three);
    const size_t dtm = b3.find(":DTM:");
    ASSERT_NE(std::string::npos, dtm);
    const std::string records = b3.substr(dtm + 5, b3.size() - dtm - 6);
    EXPECT_EQ(162u, records.size());
    EXPECT_EQ("01001CNY00000001123456789012345", records.substr(0, 31));
    EXPECT_EQ("02001CNY000000017              ", records.substr(54, 31));
    EXPECT_NE(std::string::npos, b3.find(":DZN:3:"));

    // The same members make the same block in 513.
    CQOR513 zmq;
    FillTotals<CQOR513, SDetail513USE>(zmq, 3);
    EXPECT_EQ(b3, Body(zmq));

    // Reading: a two-digit count, records of exactly count x 54.
    std::string two = b3;
    two.replace(two.find(":DZN:3:"), 7, ":DZN:03:");
    CQOR713 back;
    ASSERT_EQ(0, Read(back, two));
    EXPECT_EQ(3, back.m_lstDetail.size());
    std::string bad = two;
    bad.replace(bad.find(":DZN:03:"), 8, ":DZN:02:");
    std::string why;
    EXPECT_EQ(1, Read(back, bad, &why));
    EXPECT_NE(std::string::npos, why.find("713报文取变更记录明细出错")) << why;
    EXPECT_EQ(3, back.m_lstDetail.size());
    CQOR513 noCcd;
    std::string missing = b0;
    missing.replace(missing.find(":CCD:20240102"), 13, "");
    EXPECT_EQ(1, Read(noCcd, missing, &why));
    EXPECT_NE(std::string::npos, why.find("513报文取对帐工作日出错")) << why;
}

} // namespace
