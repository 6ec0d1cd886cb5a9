// The simulator's error table and transaction library: the table has 211
// slots (210 entries and the end marker) made of the centre's entry list
// without the seven entries of special participants, the fund-flow lookup and
// the account status, so every later entry sits earlier; one text differs.
// The special-participant checks and sends do not exist in this build.
#include <gtest/gtest.h>

#include "ErrTbl.h"
#include "TransLibPlus.h"

#include <string>
#include <type_traits>

namespace {

// The centre-only entries must not exist here: with an enumerator of the same
// name in the table, naming it below would be ambiguous and not compile.
namespace centre_only {
enum {
    ERR_TCBNK_NOT_EXIST = -1,
    ERR_INIT_TCBNK_NOT_EXIST = -2,
    ERR_INIT_TCBNK_INVL = -3,
    ERR_DB_TCBNKINFO_INIT = -4,
    ERR_DB_TCBNKINFO_UPD = -5,
    ERR_DB_MFLOW_TRANSCODE_QUE = -6,
    ERR_ACCT_STATUS = -7,
};
} // namespace centre_only

int CentreOnlySum()
{
    using namespace centre_only;
    return ERR_TCBNK_NOT_EXIST + ERR_INIT_TCBNK_NOT_EXIST + ERR_INIT_TCBNK_INVL + ERR_DB_TCBNKINFO_INIT +
           ERR_DB_TCBNKINFO_UPD + ERR_DB_MFLOW_TRANSCODE_QUE + ERR_ACCT_STATUS;
}

struct SimuErrCase {
    int index;     // the simulator's index of the entry
    int expected;  // the index it must have here
    const char* code;
    const char* text;
};

// Around and after each missing entry: the same code and text, a smaller index.
const SimuErrCase kCases[] = {
    {.index = ERR_BNK_NOT_EXIST, .expected = 26, .code = "1201", .text = "银行不存在"},
    {.index = ERR_BNK_CACELLED, .expected = 27, .code = "1202", .text = "银行已注销"},
    {.index = ERR_UPD_ACCT_FORB, .expected = 50, .code = "1099", .text = "日间处理时不能发起长报文的账号变更报文"},
    {.index = ERR_INIT_BNK_NOT_EXIST, .expected = 52, .code = "1099", .text = "发起行不存在"},
    {.index = ERR_INIT_BNK_INVL, .expected = 53, .code = "1099", .text = "发起行未生效"},
    {.index = ERR_ACCPT_BNK_INVL, .expected = 54, .code = "1099", .text = "接收行未生效"},
    {.index = ERR_DB_BNKINFO_RECV, .expected = 90, .code = "1601", .text = "从行号表获取付款行信息失败"},
    {.index = ERR_DB_DEBITINFO_INS, .expected = 101, .code = "1601", .text = "插入借记表失败"},
    {.index = ERR_CORPACCT_NOT_FOUND, .expected = 187, .code = "1099", .text = "找不到匹配的对公账户"},
    {.index = ERR_NETSETINFO_QUE, .expected = 209, .code = "1099", .text = "净额结算信息表"},
};

TEST(SimuErrTbl, HasTwoHundredElevenSlotsWithoutTheCentreOnlyEntries)
{
    EXPECT_EQ(211, static_cast<int>(ErrTbl::kCount));
    EXPECT_EQ(210, static_cast<int>(QORSMSG_LASTMSGCODE));
    EXPECT_EQ(-28, CentreOnlySum());

    const char* const kAbsentTexts[] = {"特参不存在", "发起特参不存在", "发起特参机构未生效", "从特参行号表获取付款行信息失败",
                                        "更新特参信息表失败", "从资金流向表查询失败", "账户状态不正确"};
    int n1099 = 0, n1601 = 0;
    for (int i = 0; i < QORSMSG_LASTMSGCODE; ++i) {
        ASSERT_NE(nullptr, ErrTbl::getmsg(i)) << "index " << i;
        for (const char* absent : kAbsentTexts)
            EXPECT_NE(std::string(absent), ErrTbl::getmsg(i)) << "index " << i;
        n1099 += ErrTbl::getid(i) == 1099;
        n1601 += ErrTbl::getid(i) == 1601;
    }
    // The centre's 72 and 74 less the missing entries of each code.
    EXPECT_EQ(69, n1099);
    EXPECT_EQ(71, n1601);
    EXPECT_EQ(nullptr, ErrTbl::getmsg(QORSMSG_LASTMSGCODE));
    EXPECT_EQ(nullptr, ErrTbl::getmsg(211));
}

TEST(SimuErrTbl, LaterEntriesMoveUpWithTheirCodesAndTexts)
{
    for (const SimuErrCase& c : kCases) {
        EXPECT_EQ(c.expected, c.index);
        CString id, msg;
        EXPECT_EQ(atoi(c.code), ErrTbl::getall(c.index, id, msg)) << "index " << c.index;
        EXPECT_STREQ(c.code, id) << "index " << c.index;
        EXPECT_STREQ(c.text, msg) << "index " << c.index;
    }
}

// The special-participant operations are not members of this build's class.
template <class T, class = void>
struct HasTcCheck : std::false_type {};
template <class T>
struct HasTcCheck<T, std::void_t<decltype(&T::TCChkInitBnkNo)>> : std::true_type {};
template <class T, class = void>
struct HasTcAccptCheck : std::false_type {};
template <class T>
struct HasTcAccptCheck<T, std::void_t<decltype(&T::TCChkAccptBnkNo)>> : std::true_type {};
template <class T, class = void>
struct HasTcSend : std::false_type {};
template <class T>
struct HasTcSend<T, std::void_t<decltype(&T::SendTCMsg)>> : std::true_type {};
template <class T, class = void>
struct HasTcHugeSend : std::false_type {};
template <class T>
struct HasTcHugeSend<T, std::void_t<decltype(&T::SendTCHugeMsg)>> : std::true_type {};
// The detector sees a member that exists.
template <class T, class = void>
struct HasSend : std::false_type {};
template <class T>
struct HasSend<T, std::void_t<decltype(&T::SendMsg)>> : std::true_type {};

static_assert(HasSend<CTransLibPlus>::value, "the detector finds SendMsg");
static_assert(!HasTcCheck<CTransLibPlus>::value && !HasTcAccptCheck<CTransLibPlus>::value,
              "the simulator has no special-participant checks");
static_assert(!HasTcSend<CTransLibPlus>::value && !HasTcHugeSend<CTransLibPlus>::value,
              "the simulator has no special-participant sends");

} // namespace
