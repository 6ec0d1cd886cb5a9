// The error table: codes and texts of chosen indices, the shared codes and
// texts, the end marker, and indices outside the table.
#include <gtest/gtest.h>

#include "ErrTbl.h"

namespace {

// Compares ErrTbl's three lookups with fixed expectations and with each other: getall fills a code
// and a text and returns a number, while getid and getmsg give that number and that text alone.
// Chosen rows are checked in full, the whole index range is walked to count two codes, and indices
// past either end show what a missing entry reads as.
struct ErrCase {
    int index;
    const char* code;
    const char* text;
};

// Neither a code nor a text identifies an index by itself: 1201 goes with two texts here, and 其他错误
// with both 1099 and 1999.
const ErrCase kCases[] = {
    {.index = ERR_NO_ERR, .code = "0000", .text = "No Error Found"},
    {.index = ERR_TRANS_SUCC, .code = "0000", .text = "交易成功"},
    {.index = ERR_FORWD_SUCC, .code = "0001", .text = "转发成功"},
    {.index = ERR_FLUSH_SUCC, .code = "0005", .text = "冲正成功"},
    {.index = ERR_MAC_LOGIN, .code = "1099", .text = "登录密押卡失败"},
    {.index = ERR_CURR_SYMBOL, .code = "1016", .text = "货币符号非法"},
    {.index = ERR_BNK_NOT_EXIST, .code = "1201", .text = "银行不存在"},
    {.index = ERR_TCBNK_NOT_EXIST, .code = "1201", .text = "特参不存在"},
    {.index = ERR_BUSI_OTHERS, .code = "1099", .text = "其他错误"},
    {.index = ERR_SYS_OTHER, .code = "1999", .text = "其他错误"},
    {.index = ERR_MSG_PARSE_FATAL, .code = "1501", .text = "报文解析出现严重错误"},
    {.index = ERR_MSG_PARSE_REASON, .code = "1501", .text = "解析错误-"},
    {.index = ERR_MSG_TRANSFORM, .code = "1501", .text = "报文转换出错"},
    {.index = ERR_DB_BNKINFO_INIT, .code = "1601", .text = "从行号表获取付款行信息失败"},
    {.index = ERR_DB_BNKINFO_RECV, .code = "1601", .text = "从行号表获取付款行信息失败"},
    {.index = ERR_DB_GETCONF, .code = "1605", .text = "取数据库配置(用户名/密码/数据库名)失败"},
    {.index = ERR_APPEND_DETAIL, .code = "1502", .text = "添加明细数据到报文出错"},
    {.index = ERR_REAL_PAYER_NOT_EXIST, .code = "1003", .text = "真实付款人账号，真实付款人名称不存在"},
    {.index = ERR_RECVED_FREEMSG, .code = "0000", .text = "中心已经收到自由格式报文"},
    {.index = ERR_NETSETINFO_QUE, .code = "1099", .text = "净额结算信息表"},
};

TEST(ErrTbl, GetallGivesCodeAndText)
{
    for (const ErrCase& c : kCases) {
        CString id, msg;
        const int n = ErrTbl::getall(c.index, id, msg);
        EXPECT_STREQ(c.code, id) << "index " << c.index;
        EXPECT_STREQ(c.text, msg) << "index " << c.index;
        // The number is the code without its leading zeros, so "0005" gives 5.
        EXPECT_EQ(atoi(c.code), n) << "index " << c.index;
        EXPECT_EQ(n, ErrTbl::getid(c.index));
        EXPECT_STREQ(c.text, ErrTbl::getmsg(c.index));
    }
}

TEST(ErrTbl, CodeFamiliesHaveTheirSizes)
{
    int n1099 = 0, n1601 = 0;
    // Stops before the end marker, which has no text and would fail the null check.
    for (int i = 0; i < QORSMSG_LASTMSGCODE; ++i) {
        n1099 += ErrTbl::getid(i) == 1099;
        n1601 += ErrTbl::getid(i) == 1601;
        EXPECT_NE(nullptr, ErrTbl::getmsg(i)) << "index " << i;
    }
    // Totals over the whole table: adding or recoding an entry under 1099 or 1601 changes them.
    EXPECT_EQ(72, n1099);
    EXPECT_EQ(74, n1601);
}

TEST(ErrTbl, EndMarkerAndOutsideIndicesReadNoText)
{
    for (int index : {static_cast<int>(QORSMSG_LASTMSGCODE), 218, 100000, -1}) {
        EXPECT_EQ(nullptr, ErrTbl::getmsg(index)) << index;
        // Zero is also the number of a "0000" entry such as ERR_NO_ERR, so only the null text
        // tells the two apart.
        EXPECT_EQ(0, ErrTbl::getid(index)) << index;
        CString id, msg;
        EXPECT_EQ(0, ErrTbl::getall(index, id, msg));
        EXPECT_STREQ("0000", id);
        EXPECT_STREQ("", msg);
    }
}

} // namespace
