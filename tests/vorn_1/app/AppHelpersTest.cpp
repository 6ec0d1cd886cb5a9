// The application helpers against a seeded database: system-log rows,
// system parameters, automatic replies, agency type, account kinds and
// checks, the free-trade-zone transaction list and its amount limits.
#include <functional>

#include "LibFixture.h"
#include "apppub.h"
#include "zub.h"

namespace {

using AppHelpers = LibTest;

// The code and text a check raised, or "" when it passed.
std::string Refusal(const std::function<void()>& check)
{
    // Only CQORSException and its subclasses become text here; an exception of another class
    // passes through and fails the test. Code and text are joined by one blank, so code 1001 with
    // text 重票 reads "1001 重票".
    try {
        check();
    } catch (const CQORSException& e) {
        return std::string(e.GetErrCode()) + " " + static_cast<const char*>(e.GetErrInfo());
    }
    return "";
}

TEST_F(AppHelpers, SystemLogRows)
{
    const CString bank = "10210000000001", seq = "123";
    // A null bank or sequence pointer is no error: its brackets stay in LOGNOTE with nothing
    // between them, so "t" with both null is stored as "[][]t".
    InsertSyslog("20240102", "1001", "重票", "001", &bank, &seq, LOGTYP_GEN);
    InsertSyslog("20240102", "1601", "t", "001", nullptr, nullptr, LOGTYP_ERR);
    InsertSyslogInt("20240102", 9999, "u", "009", nullptr, &seq, LOGTYP_WAR);
    InsertSyslogInt("20240102", -1, "v", "009", &bank, nullptr, LOGTYP_TIP);
    // Nothing is committed by the writers: the rows join the caller's unit.
    zub::GlobalData::dbConn("", "", "")->commit();
    // The "C" collation sorts LOGCODE by bytes, and '-' comes before the digits, so the rows come
    // as -1, 1001, 1601, 9999 and not in the order written. The integer codes are stored as plain
    // decimal text, sign included.
    EXPECT_EQ("20240102|009|-1|P|[10210000000001][]v|0\n"
              "20240102|001|1001|0|[10210000000001][123]重票|0\n"
              "20240102|001|1601|9|[][]t|0\n"
              "20240102|009|9999|2|[][123]u|0",
              Sql("SELECT WRKDATE, PRONAME, LOGCODE, LOGTYPE, LOGNOTE, READFLAG FROM SYSLOG "
                  "WHERE RECDTIME IS NOT NULL ORDER BY LOGCODE COLLATE \"C\""));
}

TEST_F(AppHelpers, RollbackTakesTheSystemLogRowWithIt)
{
    InsertSyslog("20240102", "1001", "x", "001", nullptr, nullptr, LOGTYP_GEN);
    // The row went in through the shared connection, so this rollback must remove it. A writer
    // that committed on its own would leave a count of 1.
    zub::GlobalData::dbConn("", "", "")->rollback();
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM SYSLOG"));
}

TEST_F(AppHelpers, ParametersRepliesAndAgencyType)
{
    EXPECT_STREQ("10210000000001", GetSysParamValue("903"));
    EXPECT_EQ("0001 查找系统参数表项失败,无此记录", Refusal([] { GetSysParamValue("999"); }));

    CString flag = "?", code = "?", desc = "?";
    EXPECT_EQ(1, getAutoReplyFlg("001", flag, code, desc));
    EXPECT_STREQ("Y", flag);
    EXPECT_STREQ("0000", code);
    // The variables still hold "Y" and "0000" from the hit above, so these checks prove that a
    // miss overwrites all three and does not leave the last reply's values standing.
    EXPECT_EQ(0, getAutoReplyFlg("998", flag, code, desc));
    EXPECT_STREQ("N", flag);
    EXPECT_STREQ("", code);
    EXPECT_STREQ("", desc);

    // ON CONFLICT keeps a participant that is already in the table, so the insert cannot fail on a
    // row that is there before the test.
    Sql("INSERT INTO DSF_PARTINFO (PARTNO, STATUS, LOGINSTATUS) VALUES "
        "('80000000000007','00','00'), ('10310000000002','00','00') ON CONFLICT DO NOTHING");
    EXPECT_TRUE(GetAgencyType("10310000000002"));
    EXPECT_FALSE(GetAgencyType("80000000000007"));
    EXPECT_EQ("1099 查找行号失败,无此记录", Refusal([] { GetAgencyType("80000000000009"); }));
    // A code in neither table is a refusal; only a failed read is a database failure.
    auto kindOf = [] {
        // Refusal gives only code and text; the kind is needed here because it tells a missing row
        // from a failed read. The result is -1 when nothing was raised.
        try {
            GetAgencyType("80000000000009");
        } catch (const CCommonExcp& e) {
            return static_cast<int>(e.gettype());
        }
        return -1;
    };
    EXPECT_EQ(ERR_B_I__VFY, kindOf());
    // Sql works in a session of its own, and ALTER TABLE needs the table to itself. With the
    // read's transaction still open, the rename would wait for a commit that this blocked test
    // could never reach.
    zub::GlobalData::dbConn("", "", "")->commit();  // the reads hold no lock on the table
    Sql("ALTER TABLE DSF_PARTINFO RENAME TO DSF_PARTINFO_AWAY");
    EXPECT_EQ(ERR_B_I__DB, kindOf());
    Sql("ALTER TABLE DSF_PARTINFO_AWAY RENAME TO DSF_PARTINFO");
}

// A reply setting that cannot be read is no missing one: a database failure
// (after the business was taken in), never the "N" of a missing row.
TEST_F(AppHelpers, AReplySettingThatCannotBeReadRaises)
{
    struct Case {
        const char* name;
        const char* breakSql;
        const char* mendSql;
    };
    // The two cases fail at different points, one because the table is gone and one because a row
    // that was found cannot be converted. The caller must see the same kind, code and text for
    // both.
    const Case cases[] = {
        {.name = "table renamed",
         .breakSql = "ALTER TABLE AUTOREPLY_SET RENAME TO AUTOREPLY_SET_AWAY",
         .mendSql = "ALTER TABLE AUTOREPLY_SET_AWAY RENAME TO AUTOREPLY_SET"},
        // The row is there, but its text has no GBK form: reading it fails.
        {.name = "row unreadable",
         .breakSql = "UPDATE AUTOREPLY_SET SET RETURNINFO = U&'\\+01F600' WHERE TRANSCODE = '001'",
         .mendSql = "UPDATE AUTOREPLY_SET SET RETURNINFO = 'x' WHERE TRANSCODE = '001'"},
    };
    for (const Case& c : cases) {
        Sql(c.breakSql);
        CString flag, code, desc;
        // Stays -1 when nothing is raised, so a call that quietly answers "N" fails the kind check
        // below.
        int nKind = -1;
        std::string raised;
        try {
            getAutoReplyFlg("001", flag, code, desc);
        } catch (const CCommonExcp& e) {
            nKind = e.gettype();
            raised = std::string(e.GetErrCode()) + " " + static_cast<const char*>(e.GetErrInfo());
        }
        EXPECT_EQ(ERR_B_U__DB, nKind) << c.name;
        EXPECT_EQ("-001 根据QORCODE有[001]查询自动回执表失败,错误码[-1]", raised) << c.name;
        // The checks above are EXPECT and not ASSERT, so a mismatch still reaches this line and
        // the next case starts with a readable table.
        Sql(c.mendSql);
    }
    // A missing row stays what it was.
    CString flag = "?", code = "?", desc = "?";
    EXPECT_EQ(0, getAutoReplyFlg("998", flag, code, desc));
    EXPECT_STREQ("N", flag);
}

TEST_F(AppHelpers, AccountKinds)
{
    struct Case {
        const char* acct;
        const char* kind;
    };
    // With 0 as the last argument the kind comes from the account's own first three characters.
    // "FT" alone or with an unlisted third letter is NOR, and so is "OVS1": OVS is reached only
    // through a kind code, as below.
    const Case byPrefix[] = {{.acct = "FTE123", .kind = "FTE"}, {.acct = "FTU1", .kind = "FTU"}, {.acct = "FTI1", .kind = "FTI"},
                             {.acct = "FTN1", .kind = "FTN"}, {.acct = "FTF1", .kind = "FTF"}, {.acct = "NRA9", .kind = "NRA"},
                             {.acct = "FTX1", .kind = "NOR"}, {.acct = "FT", .kind = "NOR"}, {.acct = "", .kind = "NOR"},
                             {.acct = "OVS1", .kind = "NOR"}};
    for (const Case& c : byPrefix)
        EXPECT_STREQ(c.kind, CheckAcctKind(c.acct, "", 0)) << c.acct;
    // Here the acct member holds a two-digit kind code, not an account. Both digits count: 21 is
    // FTN, while 22, stored for A1 further down, is FTF.
    const Case byCode[] = {{.acct = "11", .kind = "FTE"}, {.acct = "21", .kind = "FTN"}, {.acct = "31", .kind = "NRA"},
                           {.acct = "41", .kind = "OVS"}, {.acct = "00", .kind = "NOR"}, {.acct = "99", .kind = "NOR"},
                           {.acct = "", .kind = "NOR"}, {.acct = "A1", .kind = "NOR"}};
    for (const Case& c : byCode)
        EXPECT_STREQ(c.kind, ChangeAcctKindToStr(c.acct)) << c.acct;
    EXPECT_EQ(3, CheckFTAcctType("FTN1", "", 0));
    EXPECT_EQ(3, CheckFTAcctType("NRA1", "", 0));
    EXPECT_EQ(1, CheckFTAcctType("FTF1", "", 0));

    // From the tables when asked: corporate first, then personal.
    Sql("INSERT INTO NEW_CORPACCT (BANKNO, ACCT, ACCTSTATUS, ACCTKIND) VALUES ('B1','A1','00','22')");
    Sql("INSERT INTO NEW_PERSONACCT (BANKNO, ACCT, ACCTSTATUS, ACCTKIND) VALUES ('B1','A2','00','41')");
    // A1 is found as corporate with code 22, A2 only as personal with code 41. A3 is in neither
    // table and comes back as NOR without an exception.
    EXPECT_STREQ("FTF", CheckAcctKind("A1", "B1", 1));
    EXPECT_STREQ("OVS", CheckAcctKind("A2", "B1", 1));
    EXPECT_STREQ("NOR", CheckAcctKind("A3", "B1", 1));

    EXPECT_EQ("1099 收付款账号不允许是自贸区和NRA开头的账号", Refusal([] { CheckAcct("6222", "NRA1"); }));
    EXPECT_EQ("", Refusal([] { CheckAcct("6222", "6333"); }));
}

TEST_F(AppHelpers, CentreAccountChecks)
{
    Sql("INSERT INTO NEW_CORPACCT (BANKNO, ACCT, ACCTSTATUS) VALUES ('B1','C1','00'), ('B1','C2','01')");
    Sql("INSERT INTO NEW_PERSONACCT (BANKNO, ACCT, ACCTSTATUS) VALUES ('B1','P1','00'), ('B1','P2','01')");
    struct Case {
        std::function<void()> check;
        const char* refusal;
    };
    // For the payer, a status other than 00 is refused with codes 12 and 13, while an unknown
    // account is refused with 21 but passes with 14 or the one-character "1". For the payee, the
    // last argument picks the table, 1 corporate and 2 personal, so P1 is not found under 1. The
    // third argument must be exactly "01" for the check to run: "01 " and "011" let the unknown X9
    // through.
    const Case cases[] = {
        {.check = [] { CheckDBAcct("C1", "B1", "11"); }, .refusal = ""},
        {.check = [] { CheckDBAcct("P1", "B1", "31"); }, .refusal = ""},
        {.check = [] { CheckDBAcct("C2", "B1", "12"); }, .refusal = "1008 付款账号在中心的账号状态不正确"},
        {.check = [] { CheckDBAcct("P2", "B1", "13"); }, .refusal = "1008 付款账号在中心的账号状态不正确"},
        {.check = [] { CheckDBAcct("X9", "B1", "21"); }, .refusal = "1008 自贸区业务付款账号为FT账号或NRA账号时必须先报送至中心"},
        {.check = [] { CheckDBAcct("X9", "B1", "14"); }, .refusal = ""},
        {.check = [] { CheckDBAcct("X9", "B1", "1"); }, .refusal = ""},
        {.check = [] { CheckRecvDBAcct("C1", "B1", "01", "1"); }, .refusal = ""},
        {.check = [] { CheckRecvDBAcct("P1", "B1", "01", "1"); }, .refusal = "1008 中心账号库中找不到对应的收款账号"},
        {.check = [] { CheckRecvDBAcct("P2", "B1", "01", "2"); }, .refusal = "1008 收款账号在中心的账号状态不正确"},
        {.check = [] { CheckRecvDBAcct("P1", "B1", "01", "3"); }, .refusal = "1008 未知账号类型"},
        {.check = [] { CheckRecvDBAcct("X9", "B1", "01 ", "1"); }, .refusal = ""},
        {.check = [] { CheckRecvDBAcct("X9", "B1", "011", "1"); }, .refusal = ""},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(cases[i].refusal, Refusal(cases[i].check)) << "case " << i;
}

TEST_F(AppHelpers, TransactionListOfTheAdditionalField)
{
    // An item is 21 characters, six of nature and fifteen of amount in cents: ten zeros and 12345
    // make 123.45. Items follow each other without a separator, and FLOWNO numbers them from 1.
    const std::string item1 = "TYPE01" + std::string(10, '0') + "12345";
    const std::string item2 = "TYPE02" + std::string(14, '0') + "1";
    InsertAndCheckFTTransType("20240102", "20240102", "B1", "S1", (item1 + item2).c_str(), "11", "011");
    zub::GlobalData::dbConn("", "", "")->commit();
    EXPECT_EQ("1|TYPE01|123.45\n2|TYPE02|0.01",
              Sql("SELECT FLOWNO, TRANSTYPE, MONEY FROM FTTRANSTYPELST ORDER BY FLOWNO"));

    // Twenty characters, one short of an item, so the length rule refuses the field.
    EXPECT_EQ("1099 附加域不满足6位交易性质+15位交易金额规则",
              Refusal([] { InsertAndCheckFTTransType("20240102", "20240102", "B1", "S2", "12345678901234567890", "", "011"); }));
    // The length is right at 21, so this one gets past the length rule and fails on the amount's
    // last character.
    const std::string bad = "TYPE03" + std::string(14, '0') + "x";
    EXPECT_EQ("1099 附加域交易性质[TYPE03]对应的金额非法",
              Refusal([&] { InsertAndCheckFTTransType("20240102", "20240102", "B1", "S3", bad.c_str(), "", "011"); }));

    // The same message listed again: duplicate, and the whole unit of work
    // (here a system-log row written before) is rolled back.
    zub::GlobalData::dbConn("", "", "")->commit();
    InsertSyslog("20240102", "0000", "before", "011", nullptr, nullptr, LOGTYP_GEN);
    EXPECT_EQ("1001 重票", Refusal([&] {
                  InsertAndCheckFTTransType("20240102", "20240102", "B1", "S1", item1.c_str(), "", "011");
              }));
    // If the refused call had left the unit open, this commit would make the "before" row visible
    // and the count below 1. The two list rows survive because they were committed earlier.
    zub::GlobalData::dbConn("", "", "")->commit();
    EXPECT_EQ("0", Sql("SELECT COUNT(*) FROM SYSLOG"));
    EXPECT_EQ("2", Sql("SELECT COUNT(*) FROM FTTRANSTYPELST"));
}

TEST_F(AppHelpers, AmountLimitsOfTransactionNatures)
{
    // AMTLIMIT is in whole units while the field carries cents. A limit of 0 means no limit, and
    // status 01 means the row is not in force.
    Sql("INSERT INTO FTTRANSTYPEAMTLIMIT (TRANSTYPE, AMTLIMIT, STATUS) VALUES "
        "('LIM100', 100, '00'), ('NOLIMT', 0, '00'), ('OFFLIM', 100, '01')");
    // Pads the cents with zeros to fifteen digits, so "5000" becomes eleven zeros and 5000. The
    // cents must not be longer than fifteen characters, as the unsigned subtraction would wrap to
    // a huge count.
    const auto item = [](const char* nature, const char* cents) {
        std::string c = cents;
        return std::string(nature) + std::string(15 - c.size(), '0') + c;
    };
    struct Case {
        std::string field;
        double money;
        const char* refusal;
    };
    // Both bounds are inclusive: 10000 cents meets the limit of 100 and passes, 10001 is refused.
    // The second case has money 200 so that only the limit can refuse it. In the two-item cases
    // 50.00 + 50.01 = 100.01 exceeds the transaction's 100, while 50.00 + 50.00 equals it and
    // passes. A nature without a row, or with one not in force, is refused even for one cent.
    const Case cases[] = {
        {.field = item("LIM100", "10000"), .money = 100, .refusal = ""},
        {.field = item("LIM100", "10001"), .money = 200, .refusal = "1099 交易性质[LIM100]金额大于上限金额[100.000000]"},
        {.field = item("NOLIMT", "99999999"), .money = 999999.99, .refusal = ""},
        {.field = item("OFFLIM", "1"), .money = 1, .refusal = "1099 交易性质[OFFLIM]金额上限控制未生效"},
        {.field = item("NOROW1", "1"), .money = 1, .refusal = "1099 交易性质金额上限控制表未录入交易性质[NOROW1]"},
        {.field = item("LIM100", "5000") + item("NOLIMT", "5001"), .money = 100, .refusal = "1099 交易性质总金额[100.010000]大于交易金额[100.000000]"},
        {.field = item("LIM100", "5000") + item("NOLIMT", "5000"), .money = 100, .refusal = ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.refusal, Refusal([&] { CheckFTTransTypeAmtLimit(c.field.c_str(), c.money); })) << c.field;
}

} // namespace
