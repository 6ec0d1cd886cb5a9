// The error table: codes and texts of chosen indices, the shared codes and
// texts, the end marker, and indices outside the table.
#include <gtest/gtest.h>

#include "ErrTbl.h"

namespace {

struct ErrCase {
    int index;
    const char* code;
    const char* text;
};

const ErrCase kCases[] = {
    {ERR_NO_ERR, "0000", "No Error Found"},
    {ERR_TRANS_SUCC, "0000", "交易成功"},
    {ERR_FORWD_SUCC, "0001", "转发成功"},
    {ERR_FLUSH_SUCC, "0005", "冲正成功"},
    {ERR_MAC_LOGIN, "1099", "登录密押卡失败"},
    {ERR_CURR_SYMBOL, "1016", "货币符号非法"},
    {ERR_BNK_NOT_EXIST, "1201", "银行不存在"},
    {ERR_TCBNK_NOT_EXIST, "1201", "特参不存在"},
    {ERR_BUSI_OTHERS, "1099", "其他错误"},
    {ERR_SYS_OTHER, "1999", "其他错误"},
    {ERR_MSG_PARSE_FATAL, "1501", "报文解析出现严重错误"},
    {ERR_MSG_PARSE_REASON, "1501", "解析错误-"},
    {ERR_MSG_TRANSFORM, "1501", "报文转换出错"},
    {ERR_DB_BNKINFO_INIT, "1601", "从行号表获取付款行信息失败"},
    {ERR_DB_BNKINFO_RECV, "1601", "从行号表获取付款行信息失败"},
    {ERR_DB_GETCONF, "1605", "取数据库配置(用户名/密码/数据库名)失败"},
    {ERR_APPEND_DETAIL, "1502", "添加明细数据到报文出错"},
    {ERR_REAL_PAYER_NOT_EXIST, "1003", "真实付款人账号，真实付款人名称不存在"},
    {ERR_RECVED_FREEMSG, "0000", "中心已经收到自由格式报文"},
    {ERR_NETSETINFO_QUE, "1099", "净额结算信息表"},
};

TEST(ErrTbl, GetallGivesCodeAndText)
{
    for (const ErrCase& c : kCases) {
        CString id, msg;
        const int n = ErrTbl::getall(c.index, id, msg);
        EXPECT_STREQ(c.code, id) << "index " << c.index;
        EXPECT_STREQ(c.text, msg) << "index " << c.index;
        EXPECT_EQ(atoi(c.code), n) << "index " << c.index;
        EXPECT_EQ(n, ErrTbl::getid(c.index));
        EXPECT_STREQ(c.text, ErrTbl::getmsg(c.index));
    }
}

TEST(ErrTbl, CodeFamiliesHaveTheirSizes)
{
    int n1099 = 0, n1601 = 0;
    for (int i = 0; i < QORSMSG_LASTMSGCODE; ++i) {
        n1099 += ErrTbl::getid(i) == 1099;
        n1601 += ErrTbl::getid(i) == 1601;
        EXPECT_NE(nullptr, ErrTbl::getmsg(i)) << "index " << i;
    }
    EXPECT_EQ(72, n1099);
    EXPECT_EQ(74, n1601);
}

TEST(ErrTbl, EndMarkerAndOutsideIndicesReadNoText)
{
    for (int index : {static_cast<int>(QORSMSG_LASTMSGCODE), 218, 100000, -1}) {
        EXPECT_EQ(nullptr, ErrTbl::getmsg(index)) << index;
        EXPECT_EQ(0, ErrTbl::getid(index)) << index;
        CString id, msg;
        EXPECT_EQ(0, ErrTbl::getall(index, id, msg));
        EXPECT_STREQ("0000", id);
        EXPECT_STREQ("", msg);
    }
}

} // namespace
