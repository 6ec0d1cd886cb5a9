// The exception family: each constructor form's code, text, index and kind,
// and the valid index an exception built without one carries; every class
// of the system's exceptions is caught as a std::exception, with its text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CommException.h"
#include "ExcpPlus.h"
#include "Outbox.h"
#include "TranException.h"
#include "zub.h"

namespace {

TEST(ExcpPlus, ConstructorFormsBuildCodeAndText)
{
    struct Case {
        const char* name;
        CCommonExcp e;
        const char* code;
        const char* text;
        QORSMSGIDX index;
    };
    const Case cases[] = {
        {.name = "index", .e = CTranExcpPlus(ERR_DUP, ERR_B__DUP), .code = "1001", .text = "重票", .index = ERR_DUP},
        {.name = "number and text", .e = CTranExcpPlus(1099, "x", ERR_B), .code = "1099", .text = "x", .index = ERR_BUSI_OTHERS},
        {.name = "negative number",
         .e = CDBExcpPlus(-1, CString("查找特参机构信息失败"), ERR_B_I__DB),
         .code = "-001",
         .text = "查找特参机构信息失败",
         .index = ERR_DB_GEN},
        {.name = "two texts",
         .e = CTranExcpPlus("1099", "特参机构未生效", ERR_B_I__VFY),
         .code = "1099",
         .text = "特参机构未生效",
         .index = ERR_BUSI_OTHERS},
        {.name = "two texts db",
         .e = CDBExcpPlus("0001", "查找系统参数表项失败,无此记录", ERR_B_I__DB),
         .code = "0001",
         .text = "查找系统参数表项失败,无此记录",
         .index = ERR_DB_GEN},
        {.name = "added text",
         .e = CTranExcpPlus(ERR_INIT_BNK_NOT_EXIST, CString("10210000000001"), ERR_B_I__VFY),
         .code = "1099",
         .text = "发起行不存在--10210000000001",
         .index = ERR_INIT_BNK_NOT_EXIST},
        {.name = "sqlcode",
         .e = CDBExcpPlus(1, ERR_SYSPARM_CURNETNO, ERR_B),
         .code = "1601",
         .text = "获取当前场次序号失败[sqlcode = 1]",
         .index = ERR_SYSPARM_CURNETNO},
        {.name = "index code text",
         .e = CDBExcpPlus(ERR_SYSPARM_CURWORKDATE, "1601", "t", ERR_B),
         .code = "1601",
         .text = "t",
         .index = ERR_SYSPARM_CURWORKDATE},
        {.name = "end marker index", .e = CTranExcpPlus(QORSMSG_LASTMSGCODE, ERR_B), .code = "0000", .text = "", .index = ERR_BUSI_OTHERS},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.code, c.e.GetErrCode()) << c.name;
        EXPECT_STREQ(c.text, c.e.GetErrInfo()) << c.name;
        EXPECT_EQ(c.index, c.e.getidx()) << c.name;
        EXPECT_TRUE(ErrTbl::isValid(c.e.getidx())) << c.name;
    }
}

// Only the forms built from an index of the table report one; a form with
// its own code and text carries the stand-in index without reporting it, so
// a caller can tell "no index" from an explicit stand-in index.
TEST(ExcpPlus, IndexGivenOnlyWhenBuiltFromATableIndex)
{
    struct Case {
        const char* name;
        CCommonExcp e;
        bool given;
    };
    const Case cases[] = {
        {.name = "index", .e = CTranExcpPlus(ERR_CREDITBACK_DUP, ERR_B), .given = true},
        {.name = "explicit stand-in index", .e = CTranExcpPlus(ERR_BUSI_OTHERS, ERR_B), .given = true},
        {.name = "explicit db stand-in with text", .e = CDBExcpPlus(ERR_DB_GEN, CString("x"), ERR_B), .given = true},
        {.name = "sqlcode", .e = CDBExcpPlus(1, ERR_SYSPARM_CURNETNO, ERR_B), .given = true},
        {.name = "index code text", .e = CTranExcpPlus(ERR_DUP, "1001", "t", ERR_B), .given = true},
        {.name = "number and text", .e = CTranExcpPlus(1099, "其他错误", ERR_B), .given = false},
        {.name = "two texts", .e = CTranExcpPlus("1099", "x", ERR_B_I__VFY), .given = false},
        {.name = "two texts db", .e = CDBExcpPlus("1601", "数据库一般错误", ERR_B), .given = false},
        {.name = "number and text db", .e = CDBExcpPlus(-1, CString("y"), ERR_FATAL), .given = false},
        {.name = "index outside the table", .e = CTranExcpPlus(QORSMSG_LASTMSGCODE, ERR_B), .given = false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.given, c.e.IndexGiven()) << c.name;
}

TEST(ExcpPlus, KindSurvivesCatchAsBase)
{
    try {
        throw CDBExcpPlus(ERR_DB_CONNECT, ERR_FATAL);
    } catch (const CCommonExcp& e) {
        EXPECT_EQ(ERR_FATAL, e.gettype());
        EXPECT_EQ(ERR_FATAL, e.type);
        EXPECT_STREQ("1602", e.GetErrCode());
    }
}

// Rebuilding an exception from the index of one built without an index
// never reports success: the stand-in index carries a failure code.
TEST(ExcpPlus, RebuildFromCodeOnlyExceptionKeepsAFailureCode)
{
    const CTranExcpPlus refused("1099", "特参机构未登录", ERR_B_I__VFY);
    const CTranExcpPlus rebuilt(refused.getidx(), ERR_B_U__SND);
    EXPECT_STREQ("1099", rebuilt.GetErrCode());
    EXPECT_STRNE("0000", rebuilt.GetErrCode());
}

TEST(ExcpPlus, MsgExcpPlusForms)
{
    const CMsgExcpPlus a(ERR_MSG_PARSE_FATAL);
    EXPECT_STREQ("1501", a.GetErrCode());
    EXPECT_STREQ("报文解析出现严重错误", a.GetErrInfo());
    const CMsgExcpPlus b(ERR_MSG_TRANSFORM, CString("y"));
    EXPECT_STREQ("1501", b.GetErrCode());
    EXPECT_STREQ("y", b.GetErrInfo());
    const CMsgExcpPlus c("1501", "z");
    EXPECT_TRUE(ErrTbl::isValid(c.getidx()));
    // An index with its own code and text keeps all three.
    const CMsgExcpPlus d(ERR_MSG_TRANSFORM, CString("1502"), CString("w"));
    EXPECT_STREQ("1502", d.GetErrCode());
    EXPECT_STREQ("w", d.GetErrInfo());
    EXPECT_EQ(ERR_MSG_TRANSFORM, d.getidx());
    // A number is the code in four digits; the index stays a valid one.
    const CMsgExcpPlus e(1501, CString("v"));
    EXPECT_STREQ("1501", e.GetErrCode());
    EXPECT_STREQ("v", e.GetErrInfo());
    EXPECT_TRUE(ErrTbl::isValid(e.getidx()));
    const CMsgExcpPlus f(7, CString("u"));
    EXPECT_STREQ("0007", f.GetErrCode());
    try {
        throw CMsgExcpPlus(ERR_MSG_PARSE_REASON);
    } catch (const CMsgException& e) {
        EXPECT_STREQ("解析错误-", e.GetErrInfo());
    }
}

// A catch of std::exception (a program's loop, the receiver's resume) takes
// every class the system throws, and what() is what the class says.
TEST(ExcpPlus, EveryClassOfTheSystemIsAStdExceptionWithItsText)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* text;
    };
    const Case cases[] = {
        {"root", [] { throw CQORSException("9999", "根"); }, "根"},
        {"message", [] { throw CMsgException("1501", "报文"); }, "报文"},
        {"parameter", [] { throw CTranException("S001", "参数不存在，无法获取"); }, "参数不存在，无法获取"},
        {"business", [] { throw CTranExcpPlus(ERR_DUP, ERR_B__DUP); }, "重票"},
        {"database", [] { throw CDBExcpPlus(-1, CString("查找失败"), ERR_B_I__DB); }, "查找失败"},
        {"message plus", [] { throw CMsgExcpPlus("1501", "解析"); }, "解析"},
        {"node", [] { throw CCommuException("8000", "通讯"); }, "通讯"},
        {"codec", [] { ThrowMsgException(-1, "CLZ", "缺少"); }, "缺少(CLZ)"},
        {"data-access layer", [] { throw zub::db::SQLException(-1, "lost", "08006"); }, "lost"},
        {"outbox", [] { throw outbox::CutOffError(); }, "the handling was cut off by a lost database connection"},
    };
    for (const Case& c : cases) {
        std::string what = "not caught";
        try {
            c.raise();
        } catch (const std::exception& e) {
            what = e.what();
        }
        EXPECT_EQ(c.text, what) << c.name;
    }
}

TEST(ExcpPlus, LogTypeCharacters)
{
    EXPECT_EQ('0', LogTypeChar(LOGTYP_GEN));
    EXPECT_EQ('2', LogTypeChar(LOGTYP_WAR));
    EXPECT_EQ('9', LogTypeChar(LOGTYP_ERR));
    EXPECT_EQ('P', LogTypeChar(LOGTYP_TIP));
}

} // namespace
