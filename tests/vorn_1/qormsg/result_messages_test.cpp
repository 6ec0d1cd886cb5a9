// The netting result 706 and the communication check 751, written and read
// back by their own classes: record counts 0, 1 and 2, the padded 14-digit
// bank and the 32-digit check number the centre writes, and what a read
// refuses.
#include "QOR706.h"
#include "QOR751.h"
#include "QORBusinessData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Body(CBaseQOR& msg)
{
    CString text;
    EXPECT_EQ(0, msg.BodyToString(text, 0));
    return std::string(static_cast<const char*>(text), text.GetLength());
}

int Read(CBaseQOR& msg, const std::string& body, std::string* why = nullptr)
{
    const int rc = msg.BodyFromString(body.c_str(), 0);
    if (why != nullptr)
        *why = static_cast<const char*>(msg.m_strErrMsg);
    return rc;
}

SDetail706USE* Record(const char* seq, const char* ccount, const char* flag)
{
    auto* r = new SDetail706USE;
    r->strBalDate = "20240102";
    r->strBalSeq = seq;
    r->strCreditCount = ccount;
    r->strCreditAmout = "000000000012345";
    r->strDebitCount = "00000001";
    r->strDebitAmount = "000000000000045";
    r->strCDFlag = flag;
    r->strNetAmount = "000000000012300";
    return r;
}

TEST(ResultMessages, NettingResultRoundTripsZeroOneAndTwoRecords)
{
    const std::string rec1 = "2024010201" "00000002" "000000000012345" "00000001" "000000000000045" "C"
                             "000000000012300";
    const std::string rec2 = "20240102 3" "0000000 " "000000000012345" "00000001" "000000000000045" "D"
                             "000000000012300";
    struct Case {
        int records;
        std::string tail; // what follows EBN in the block
    } cases[] = {
        {0, ":DTN:00}"},
        {1, ":DTN:01:DET:" + rec1 + "}"},
        {2, ":DTN:02:DET:" + rec1 + rec2 + "}"},
    };
    for (const Case& c : cases) {
        CQOR706 msg;
        msg.m_strWorkDateB = "20240102";
        msg.m_strBankID = "10210000000001";
        if (c.records >= 1)
            msg.m_lstDetail.linkin(Record("01", "00000002", "C"));
        if (c.records >= 2)
            msg.m_lstDetail.linkin(Record(" 3", "0000000", "D")); // short fields leave blanks
        const std::string body = Body(msg);
        EXPECT_EQ("{2::WD0:20240102:EBN:10210000000001" + c.tail, body) << c.records;

        CQOR706 back;
        back.m_lstDetail.linkin(Record("09", "1", "C")); // replaced by records read, kept by DTN 00
        ASSERT_EQ(0, Read(back, body)) << back.m_strErrMsg;
        EXPECT_STREQ("20240102", back.m_strWorkDateB);
        EXPECT_STREQ("10210000000001", back.m_strBankID);
        ASSERT_EQ(c.records == 0 ? 1 : c.records, back.m_lstDetail.size()) << c.records;
        if (c.records == 2) {
            back.m_lstDetail.start();
            back.m_lstDetail.fwd();
            const SDetail706USE* r = back.m_lstDetail.get();
            EXPECT_STREQ(" 3", r->strBalSeq);
            EXPECT_STREQ("0000000 ", r->strCreditCount);
            EXPECT_STREQ("D", r->strCDFlag);
        }
    }
}

TEST(ResultMessages, NettingResultPacksToItsWidthsAndRefusesBadCounts)
{
    CQOR706 msg;
    msg.m_lstDetail.linkin(Record("01", "123456789", "C"));
    CString packed;
    ASSERT_EQ(0, msg.Detail2String(packed));
    ASSERT_EQ(72, packed.GetLength());
    EXPECT_EQ("12345678", std::string(static_cast<const char*>(packed) + 10, 8));
    CQOR706 empty;
    EXPECT_EQ(1, empty.Detail2String(packed));
    EXPECT_EQ(1, empty.String2Detial(std::string(72, ' ').c_str(), 0));
    EXPECT_EQ(1, empty.String2Detial(std::string(71, ' ').c_str(), 1));

    const std::string head = "{2::WD0:20240102:EBN:10210000000001";
    struct Case {
        std::string body;
        const char* why;
    } cases[] = {
        {"{2::EBN:10210000000001:DTN:00}", "706报文取工作日期出错"},
        {"{2::WD0:20240102:EBN:1021000000000 :DTN:00}", "706报文取银行行号出错"},
        {head + ":DTN:100:DET:" + std::string(7200, '0') + "}", "706报文取明细条数出错"},
        {head + "}", "706报文取明细条数出错"},
        {head + ":DTN:01:DET:" + std::string(71, '0') + "}", "706报文取清算明细出错"},
        {head + ":DTN:02}", "706报文取清算明细出错"},
    };
    for (const Case& c : cases) {
        CQOR706 m;
        std::string why;
        EXPECT_EQ(1, Read(m, c.body, &why)) << c.body;
        EXPECT_NE(std::string::npos, why.find(c.why)) << why;
    }
}

TEST(ResultMessages, CommunicationCheckReadsBackWhatTheCentreWrites)
{
    CQOR751 msg;
    EXPECT_EQ("{2::CWD::CWT::CID::RBN:" + std::string(14, ' ') + "}", Body(msg));

    const std::string cid(32, '0');
    struct Case {
        const char* bank;
        std::string cid;
        std::string written;
    } cases[] = {
        {"10210000000001", cid.substr(0, 31) + "7", "10210000000001"},
        {"102100000001", cid.substr(0, 31) + "7", "102100000001  "},
        {"102100000001", "000000000007", "102100000001  "},
    };
    for (const Case& c : cases) {
        msg.m_strFescHandleDate = "20240102";
        msg.m_strFescHandleTime = "093000";
        msg.m_strFescSeqNO = c.cid.c_str();
        msg.m_strRecvCode = c.bank;
        const std::string body = Body(msg);
        EXPECT_EQ("{2::CWD:20240102:CWT:093000:CID:" + c.cid + ":RBN:" + c.written + "}", body);
        CQOR751 back;
        ASSERT_EQ(0, Read(back, body)) << back.m_strErrMsg;
        EXPECT_EQ(c.cid, static_cast<const char*>(back.m_strFescSeqNO));
        EXPECT_EQ(c.written, static_cast<const char*>(back.m_strRecvCode));
        EXPECT_STREQ("093000", back.m_strFescHandleTime);
    }

    struct Bad {
        std::string body;
        const char* why;
    } bad[] = {
        {"{2::CWT:093000:CID:" + cid + ":RBN:10210000000001}", "751报文取缴费中心委托日期出错"},
        {"{2::CWD:20240102:CWT:0930:CID:" + cid + ":RBN:10210000000001}", "751报文取缴费中心委托时间出错"},
        {"{2::CWD:20240102:CWT:093000:CID:" + cid + "1:RBN:10210000000001}", "751报文取缴费中心流水出错"},
        {"{2::CWD:20240102:CWT:093000:CID:" + cid + ":RBN:1021}", "751报文取接收行行号/收付费企业代码出错"},
    };
    for (const Bad& b : bad) {
        CQOR751 m;
        std::string why;
        EXPECT_EQ(1, Read(m, b.body, &why)) << b.body;
        EXPECT_NE(std::string::npos, why.find(b.why)) << why;
    }
}

} // namespace
