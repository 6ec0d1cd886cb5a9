// Opsdesk as a process on a seeded centre with key 13 loaded by Primer: a
// table of commands (executed rows deleted, refused ones "20", what each
// sent), a poison command followed by a good one (both settled, Opsdesk
// still running), a second Opsdesk refused.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "vorn_test/CentreFixture.h"

using namespace vorn::test;

namespace {

class OpsdeskProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(centre.file("srd.ini"), "mqmgr = " + std::string(CentreWork::kQmgr) + "\ndbname = " +
                                             centre.db().name() + "\ndburl = " + centre.db().name() +
                                             "\nuserid = qors\npasswd = qors\nloglev = 3\nbigmsgpath = " +
                                             centre.file("big") + "\nsjlenable = 0\nsysname = CENTRE\nrealrevque = REALREV\nbatrecvque = BATREV\n"
                                             "realexptque = REALEXPT\nbatexptque = BATEXPT\nsjloldindex = 1\n"
                                             "sjlnewindex = 2\nsupportmac = 0\nmaxpnt = 0\nmaxbatpnt = 1\n"
                                             "locip = 127.0.0.1\nctllogpath = " + centre.file("log") +
                                             "\nmqlogpath = " + centre.file("log") + "\nsyslogpath = " +
                                             centre.file("log") + "\nprogram = 614:SS0614\n");
        Env env = centre.env();
        env["CONFIG_PATH2"] = centre.path() + "/";
        const ProcResult primer = runProgramSameIpc("Primer", {"-i0"}, env);
        ASSERT_EQ(primer.exitCode, 0) << primer.out << primer.err;
        env_ = centre.env();
    }
    std::string Sql(const std::string& sql) { return centre.db().psql(sql); }
    void AddCommand(int seq, const std::string& code, const std::string& param)
    {
        Sql("INSERT INTO DSF_HANDWORK (SEQNO, CMDCODE, CMDPARAM, USRCODE, STATUS) VALUES (" + std::to_string(seq) +
            ", '" + code + "', '" + param + "', 'op', '00')");
    }
    bool Settled()
    {
        return Sql("SELECT COUNT(*) FROM DSF_HANDWORK WHERE STATUS='00'") == "0";
    }

    CentreWork centre;
    Env env_;
};

TEST_F(OpsdeskProgram, CommandsPoisonAndSecondInstance)
{
    struct Cmd {
        int seq;
        const char* code;
        std::string param;
        const char* status;  // "" deleted, else the row's status
    };
    const Cmd cmds[] = {
        {1, "102", "20240102  ", ""},                         // trimmed date: netted
        {2, "1", "20240102", "20"},                           // unknown code
        {3, "104", "10210000000001", ""},                     // 824 to bank 01
        {4, "105", "2024010", "20"},                          // wrong length
        {5, "103", "20241399" + std::string(kBankUnderTest), "20"},  // not a date
        {6, "107", "1021000000", "20"},                       // wrong length
        {7, "108", "10210000000001", ""},                     // checked, nothing sent
        {8, "101", "20240102" + std::string(kSecondBank) + "B", ""},  // 836 to bank 02
    };
    for (const Cmd& c : cmds)
        AddCommand(c.seq, c.code, c.param);

    BackgroundProcess opsdesk;
    opsdesk.start("Opsdesk", {}, env_, centre.path(), false);
    ASSERT_TRUE(waitFor([&] { return Settled(); }, 60)) << opsdesk.err();
    for (const Cmd& c : cmds)
        EXPECT_EQ(Sql("SELECT STATUS FROM DSF_HANDWORK WHERE SEQNO=" + std::to_string(c.seq)), c.status) << c.seq;
    EXPECT_EQ(Sql("SELECT BATNETSTATUS FROM DSF_BATNETSTATUS WHERE WORKDATE='20240102'"), "10");
    const MqMessage m824 = centre.get("QORBNK01FQ", 5);
    ASSERT_TRUE(m824.got);
    EXPECT_EQ(m824.text.substr(11, 3), "824");
    const MqMessage m836 = centre.get("QORBNK02FQ", 5);
    ASSERT_TRUE(m836.got);
    EXPECT_EQ(m836.text.substr(11, 3), "836");

    // A second instance is refused while the first runs.
    const ProcResult second = run("Opsdesk", {}, RunOptions{.env = env_, .timeoutSec = 30, .cwd = centre.path(), .stdinText = "", .privateIpc = false});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_NE(second.out.find("已经启动了进程["), std::string::npos);

    // A poison command (its table gone), then a good one: both settled.
    Sql("ALTER TABLE DSF_ALLFEEITEMS RENAME TO DSF_ALLFEEITEMS_GONE");
    AddCommand(20, "104", "10210000000001");
    AddCommand(21, "108", "10210000000001");
    ASSERT_TRUE(waitFor([&] { return Settled(); }, 60)) << opsdesk.err();
    EXPECT_EQ(Sql("SELECT STATUS FROM DSF_HANDWORK WHERE SEQNO=20"), "20");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM DSF_HANDWORK WHERE SEQNO=21"), "0");
    EXPECT_EQ(Sql("SELECT LOGCODE FROM SYSLOG WHERE PRONAME='Opsdesk'"), "1601");
    EXPECT_TRUE(opsdesk.running());
    opsdesk.stop(9);
}

} // namespace
