// The transaction library's checks against a seeded database: banks
// (ordinary and free-trade), special participants, header against body,
// privileges, and the clearing-day readers and system-state checks.
#include <functional>

#include "LibFixture.h"
#include "TransLibPlus.h"
#include "zub.h"

namespace {

// Banks of the check cases (BNKINFO rows added to the seed).
const char* const kDirect = "90000000000001";    // direct, in effect, logged in, MAC type 1
const char* const kIndirect = "90000000000002";  // indirect, in effect, logged in, MAC type 2
const char* const kNotLogged = "90000000000003"; // direct, in effect, not logged in, no MAC type
const char* const kCancelled = "90000000000004"; // indirect, not in effect, not logged in
const char* const kMissing = "90000000000009";   // no row

class TransLibCheck : public LibTest {
protected:
    void SetUp() override
    {
        LibTest::SetUp();
        Sql("INSERT INTO BNKINFO (BNKNO, BNKTYPE, BNKSTATUS, LOGINSTATUS, MACTYPE, MAININDEX, BACKUPINDEX, PUBKEYCERT) VALUES "
            "('90000000000001','0','00','00','1',5,6,'CN=D'),"
            "('90000000000002','1','00','00','2',7,8,'CN=I'),"
            "('90000000000003','0','00','01',NULL,NULL,NULL,'CN=N'),"
            "('90000000000004','1','01','01','1',1,1,'CN=C')");
        Sql("INSERT INTO FTBNKMQINFO (BANKNO, QUENAME, FILEQUENAME, MAININDEX, BACKUPINDEX, MACTYPE, PUBKEYCERT, ZIPCODE) "
            "VALUES ('90000000000002','FTQ','FTFQ',3,4,'1','CN=FT','2')");
        Sql("DELETE FROM DSF_PARTINFO WHERE PARTNO LIKE '8000000000000%'");
        Sql("INSERT INTO DSF_PARTINFO (PARTNO, STATUS, LOGINSTATUS, RTRANSQUENAME) VALUES "
            "('80000000000001','00','00','P1Q'),('80000000000002','00','01','P2Q'),('80000000000003','01','00','P3Q')");
        Sql("DELETE FROM BNKTRANS WHERE BNKNO LIKE '9000000000000%'");
        Sql("INSERT INTO BNKTRANS (BNKNO, TRANSCODE, AVAILTAG) VALUES "
            "('90000000000001','001','0'),('90000000000001','002','00'),('90000000000001','003',NULL)");
    }
};

// What a check left behind: the exception it raised (or none) and the
// connection type member it wrote.
struct Outcome {
    bool raised = false;
    std::string code, text;
    ERR_TYPE kind = ERR_FATAL;
    int init = -2, accpt = -2;
};

Outcome Check(CTransLibPlus& lib, const std::function<void()>& check)
{
    Outcome o;
    try {
        check();
    } catch (const CCommonExcp& e) {
        o.raised = true;
        o.code = static_cast<const char*>(e.GetErrCode());
        o.text = static_cast<const char*>(e.GetErrInfo());
        o.kind = e.gettype();
    }
    o.init = lib.GetInitBnkCommType();
    o.accpt = lib.GetAccptBnkCommType();
    return o;
}

TEST_F(TransLibCheck, BankChecks)
{
    enum Which { INIT, ACCPT, FT_INIT, FT_ACCPT };
    struct Case {
        const char* name;
        const char* type;
        Which which;
        const char* bank;
        int login;
        const char* code;  // null: passes
        std::string text;
        int member;
    };
    const Case cases[] = {
        {.name = "missing initiator", .type = "001", .which = INIT, .bank = kMissing, .login = 1, .code = "1099", .text = std::string("发起行不存在--") + kMissing, .member = -10},
        {.name = "initiator not logged in", .type = "001", .which = INIT, .bank = kNotLogged, .login = 1, .code = "1041", .text = "商业银行未登录，不能发起业务", .member = -13},
        {.name = "login not asked", .type = "001", .which = INIT, .bank = kNotLogged, .login = 0, .code = nullptr, .text = "", .member = 0},
        {.name = "indirect initiator", .type = "001", .which = INIT, .bank = kIndirect, .login = 1, .code = nullptr, .text = "", .member = 1},
        {.name = "indirect acceptor of 002", .type = "002", .which = ACCPT, .bank = kIndirect, .login = 1, .code = "1042", .text = "间联模式该行不允许接收借记业务", .member = 1},
        {.name = "indirect acceptor of 012", .type = "012", .which = ACCPT, .bank = kIndirect, .login = 1, .code = nullptr, .text = "", .member = 1},
        {.name = "ft indirect acceptor of 012", .type = "012", .which = FT_ACCPT, .bank = kIndirect, .login = 1, .code = "1042", .text = "间联模式该行不允许接收借记业务", .member = 1},
        {.name = "ft indirect acceptor of 002", .type = "002", .which = FT_ACCPT, .bank = kIndirect, .login = 1, .code = nullptr, .text = "", .member = 1},
        {.name = "indirect rule before status", .type = "002", .which = ACCPT, .bank = kCancelled, .login = 1, .code = "1042", .text = "间联模式该行不允许接收借记业务", .member = 1},
        {.name = "acceptor not in effect", .type = "001", .which = ACCPT, .bank = kCancelled, .login = 1, .code = "1099", .text = "接收行未生效", .member = -12},
        {.name = "acceptor not logged in", .type = "001", .which = ACCPT, .bank = kNotLogged, .login = 1, .code = "1044", .text = "商业银行未登录，不能接收业务", .member = -12},
        {.name = "missing acceptor", .type = "001", .which = ACCPT, .bank = kMissing, .login = 0, .code = "1099", .text = std::string("接收行不存在--") + kMissing, .member = -10},
        {.name = "ft initiator without queue row", .type = "011", .which = FT_INIT, .bank = kDirect, .login = 0, .code = "1099", .text = "找不到发起行的信息", .member = 0},
        {.name = "ft acceptor without queue row", .type = "011", .which = FT_ACCPT, .bank = kDirect, .login = 0, .code = "1099", .text = "找不到接收行的信息", .member = 0},
    };
    for (const Case& c : cases) {
        CTransLibPlus lib(c.type, true, agent.get());
        CString bank = c.bank;
        const Outcome o = Check(lib, [&] {
            switch (c.which) {
            case INIT: lib.ChkInitBnkNo(bank, c.login); break;
            case ACCPT: lib.ChkAccptBnkNo(bank, c.login); break;
            case FT_INIT: lib.FTChkInitBnkNo(bank, c.login); break;
            case FT_ACCPT: lib.FTChkAccptBnkNo(bank, c.login); break;
            }
        });
        EXPECT_EQ(c.code != nullptr, o.raised) << c.name;
        if (c.code) {
            EXPECT_EQ(c.code, o.code) << c.name;
            EXPECT_EQ(c.text, o.text) << c.name;
            EXPECT_EQ(ERR_B_I__VFY, o.kind) << c.name;
        }
        const bool init = c.which == INIT || c.which == FT_INIT;
        EXPECT_EQ(c.member, init ? o.init : o.accpt) << c.name;
        EXPECT_EQ(-2, init ? o.accpt : o.init) << c.name;
    }
}

TEST_F(TransLibCheck, MacDataByMacType)
{
    CTransLibPlus lib("003", true, agent.get());
    struct Case {
        const char* bank;
        bool ft;
        int macType, main, backup;
        const char* key;
    };
    const Case cases[] = {
        {.bank = kDirect, .ft = false, .macType = 1, .main = 5, .backup = 6, .key = "untouched"},
        {.bank = kIndirect, .ft = false, .macType = 2, .main = -1, .backup = -1, .key = "CN=I"},
        {.bank = kNotLogged, .ft = false, .macType = 0, .main = -1, .backup = -1, .key = "CN=N"},
        {.bank = kIndirect, .ft = true, .macType = 1, .main = 3, .backup = 4, .key = "untouched"},
    };
    for (const Case& c : cases) {
        int macType = -1, mainIdx = -1, backupIdx = -1;
        CString key = "untouched";
        CString bank = c.bank;
        if (c.ft)
            lib.FTChkInitBnkNoReturnMacIdx(bank, macType, mainIdx, backupIdx, key, 0);
        else
            lib.ChkInitBnkNoReturnMacIdx(bank, macType, mainIdx, backupIdx, key, 0);
        EXPECT_EQ(c.macType, macType) << c.bank;
        EXPECT_EQ(c.main, mainIdx) << c.bank;
        EXPECT_EQ(c.backup, backupIdx) << c.bank;
        EXPECT_STREQ(c.key, key) << c.bank;
    }
}

TEST_F(TransLibCheck, BankLookupFailure)
{
    Sql("ALTER TABLE BNKINFO RENAME TO BNKINFO_GONE");
    CTransLibPlus lib("001", true, agent.get());
    CString bank = kDirect;
    const Outcome o = Check(lib, [&] { lib.ChkAccptBnkNo(bank, 1); });
    EXPECT_TRUE(o.raised);
    EXPECT_EQ("1601", o.code);
    EXPECT_EQ("从行号表获取付款行信息失败[sqlcode = -1]", o.text);
    EXPECT_EQ(ERR_B_I__DB, o.kind);
    EXPECT_EQ(-11, o.accpt);
}

TEST_F(TransLibCheck, ParticipantChecks)
{
    struct Case {
        const char* part;
        int login;
        const char* text;  // null: passes
    };
    const Case cases[] = {
        {.part = "80000000000001", .login = 1, .text = nullptr},
        {.part = "80000000000002", .login = 0, .text = nullptr},
        {.part = "80000000000002", .login = 1, .text = "特参机构未登录"},
        {.part = "80000000000003", .login = 0, .text = "特参机构未生效"},
        {.part = "80000000000009", .login = 0, .text = "找不到特参机构的信息"},
    };
    for (const Case& c : cases) {
        CTransLibPlus lib("201", true, agent.get());
        for (int side = 0; side < 2; ++side) {
            const Outcome o = Check(lib, [&] {
                if (side == 0)
                    lib.TCChkInitBnkNo(c.part, c.login);
                else
                    lib.TCChkAccptBnkNo(c.part, c.login);
            });
            EXPECT_EQ(c.text != nullptr, o.raised) << c.part;
            if (c.text) {
                EXPECT_EQ("1099", o.code) << c.part;
                EXPECT_EQ(c.text, o.text) << c.part;
            }
            EXPECT_EQ(-2, o.init);
            EXPECT_EQ(-2, o.accpt);
        }
    }
}

TEST_F(TransLibCheck, PrivilegesAndHeaderAgreement)
{
    struct Case {
        const char* bank;
        const char* type;
        const char* initCode;  // null: passes
        const char* accptCode;
    };
    const Case cases[] = {
        {.bank = kDirect, .type = "001", .initCode = nullptr, .accptCode = nullptr},
        {.bank = kDirect, .type = "002", .initCode = "1217", .accptCode = "1218"},  // tag "00"
        {.bank = kDirect, .type = "003", .initCode = "1217", .accptCode = "1218"},  // no tag
        {.bank = kDirect, .type = "004", .initCode = "1217", .accptCode = "1218"},  // no row
    };
    CTransLibPlus lib("001", true, agent.get());
    for (const Case& c : cases) {
        CString bank = c.bank, type = c.type;
        Outcome o = Check(lib, [&] { lib.ChkInitPriv(bank, type); });
        EXPECT_EQ(c.initCode != nullptr, o.raised) << c.type;
        if (c.initCode) {
            EXPECT_EQ(c.initCode, o.code) << c.type;
        }
        o = Check(lib, [&] { lib.ChkAccptPriv(bank, type); });
        EXPECT_EQ(c.accptCode != nullptr, o.raised) << c.type;
        if (c.accptCode) {
            EXPECT_EQ(c.accptCode, o.code) << c.type;
        }
    }
    Outcome o = Check(lib, [&] { lib.ChkSrcBnkNo("10210000000001", "10210000000001 "); });
    EXPECT_EQ("报文头发起行和报文体发起行不一致", o.text);
    o = Check(lib, [&] { lib.ChkDstBnkNo("10210000000001", "10210000000001"); });
    EXPECT_FALSE(o.raised);
}

TEST_F(TransLibCheck, ParameterReadersAndSystemState)
{
    CTransLibPlus lib("003", true, agent.get());
    CString value;
    lib.GetNetNo(value);
    EXPECT_STREQ("1", value);
    lib.GetWorkDate(value);
    EXPECT_STREQ("20240102", value);

    Sql("DELETE FROM SYSPARM WHERE CODE='004'");
    Outcome o = Check(lib, [&] { lib.GetNetNo(value); });
    EXPECT_EQ("1601", o.code);
    EXPECT_EQ("获取当前场次序号失败[sqlcode = 1]", o.text);
    EXPECT_EQ(ERR_B, o.kind);

    struct StateCase {
        const char* s012;  // null: row missing
        const char* s210;
        const char* code;  // null: passes
        ERR_TYPE kind;
    };
    const StateCase states[] = {
        {.s012 = "00", .s210 = "00", .code = nullptr, .kind = ERR_FATAL},
        {.s012 = "00 ", .s210 = "00", .code = "1099", .kind = ERR_B_I__VFY},
        {.s012 = "00", .s210 = "01", .code = "1051", .kind = ERR_B_I__VFY},
        {.s012 = nullptr, .s210 = "00", .code = "1601", .kind = ERR_B_I__DB},
        {.s012 = "00", .s210 = nullptr, .code = "1601", .kind = ERR_FATAL},
    };
    for (const StateCase& s : states) {
        Sql("DELETE FROM SYSPARM WHERE CODE IN ('012','210')");
        if (s.s012)
            Sql(std::string("INSERT INTO SYSPARM (CODE, PARMVALUE) VALUES ('012','") + s.s012 + "')");
        if (s.s210)
            Sql(std::string("INSERT INTO SYSPARM (CODE, PARMVALUE) VALUES ('210','") + s.s210 + "')");
        o = Check(lib, [] { qor1_ChkSysStat(); });
        EXPECT_EQ(s.code != nullptr, o.raised) << (s.s012 ? s.s012 : "-") << "/" << (s.s210 ? s.s210 : "-");
        if (s.code) {
            EXPECT_EQ(s.code, o.code);
            EXPECT_EQ(s.kind, o.kind);
        }
    }
}

// The readers and checks the library offers beside those the handlers use:
// each against its seeded row, an unwanted value, a missing row and, where
// it reads a table of its own, an unreadable table. A refusal leaves the
// out value as it was, except the business state, handed back before it is
// checked.
TEST_F(TransLibCheck, OfferedReadersAndChecks)
{
    CTransLibPlus lib("702", true, agent.get());
    struct Case {
        const char* name;
        const char* sql;   // before the call
        const char* undo;  // after it
        std::function<void(CString&)> call;
        const char* value;  // the out value afterwards
        const char* code;   // null: passes
        std::string text;
        ERR_TYPE kind;
    };
    const auto busiState = [&](CString& out) { lib.GetBusiSysStat(out); };
    const auto cutOff = [&](CString&) { lib.ChkCutOff(); };
    const auto paused = [](CString&) { qor1_CheckSysPauseStat(); };
    const auto interval = [&](CString& out) {
        int n = -7;
        lib.GetCommInterval(n);
        out.Format("%d", n);
    };
    const auto goodWithin = [&](CString& out) {
        int n = -7;
        lib.GetCommIntervalSoso(n);
        out.Format("%d", n);
    };
    const auto certName = [](CString& out) { qor1_GetMIVDN(out); };
    const auto inquiry = [&](CString&) {
        CString seq = "501", bank = kDirect, date = "20240102";
        lib.ChkMatchQueSeq(seq, bank, date);
    };
    const char* const kNoUpdates =
        "CREATE FUNCTION no_update() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no update'; "
        "END $$; CREATE TRIGGER no_update BEFORE UPDATE ON SYSPARM FOR EACH ROW EXECUTE FUNCTION no_update()";
    const char* const kUpdatesAgain = "DROP TRIGGER no_update ON SYSPARM; DROP FUNCTION no_update()";
    const Case cases[] = {
        {.name = "business state open", .sql = "", .undo = "", .call = busiState, .value = "00", .code = nullptr, .text = "", .kind = ERR_FATAL},
        {.name = "business state closed, handed back", .sql = "UPDATE SYSPARM SET PARMVALUE='01' WHERE CODE='012'", .undo = "UPDATE SYSPARM SET PARMVALUE='00' WHERE CODE='012'", .call = busiState, .value = "01", .code = "1099", .text = "业务截止", .kind = ERR_B_I__VFY},
        {.name = "business state missing", .sql = "DELETE FROM SYSPARM WHERE CODE='012'", .undo = "INSERT INTO SYSPARM (CODE, PARMVALUE) VALUES ('012','00')", .call = busiState, .value = "x", .code = "1601", .text = "获取业务系统状态失败[sqlcode = 1]", .kind = ERR_FATAL},
        {.name = "before the cut-off", .sql = "", .undo = "", .call = cutOff, .value = "x", .code = nullptr, .text = "", .kind = ERR_FATAL},
        {.name = "after the cut-off", .sql = "UPDATE SYSPARM SET PARMVALUE='00 ' WHERE CODE='012'", .undo = "UPDATE SYSPARM SET PARMVALUE='00' WHERE CODE='012'", .call = cutOff, .value = "x", .code = "1099", .text = "业务截止", .kind = ERR_B_I__VFY},
        {.name = "cut-off missing", .sql = "DELETE FROM SYSPARM WHERE CODE='012'", .undo = "INSERT INTO SYSPARM (CODE, PARMVALUE) VALUES ('012','00')", .call = cutOff, .value = "x", .code = "1601", .text = "获取系统截止状态失败[sqlcode = 1]", .kind = ERR_B_I__DB},
        {.name = "not paused", .sql = "", .undo = "", .call = paused, .value = "x", .code = nullptr, .text = "", .kind = ERR_FATAL},
        {.name = "paused", .sql = "UPDATE SYSPARM SET PARMVALUE='01' WHERE CODE='210'", .undo = "UPDATE SYSPARM SET PARMVALUE='00' WHERE CODE='210'", .call = paused, .value = "x", .code = "1051", .text = "系统暂停", .kind = ERR_B_I__VFY},
        {.name = "pause state missing", .sql = "DELETE FROM SYSPARM WHERE CODE='210'", .undo = "INSERT INTO SYSPARM (CODE, PARMVALUE) VALUES ('210','00')", .call = paused, .value = "x", .code = "1601", .text = "获取业务系统状态失败[sqlcode = 1]", .kind = ERR_FATAL},
        {.name = "check interval", .sql = "", .undo = "", .call = interval, .value = "300", .code = nullptr, .text = "", .kind = ERR_FATAL},
        {.name = "check interval, leading number", .sql = "UPDATE SYSPARM SET PARMVALUE=' 45s' WHERE CODE='055'", .undo = "", .call = interval, .value = "45", .code = nullptr, .text = "", .kind = ERR_FATAL},
        {.name = "check interval without digits", .sql = "UPDATE SYSPARM SET PARMVALUE='abc' WHERE CODE='055'", .undo = "", .call = interval, .value = "0", .code = nullptr, .text = "", .kind = ERR_FATAL},
        {.name = "check interval missing", .sql = "DELETE FROM SYSPARM WHERE CODE='055'", .undo = "", .call = interval, .value = "x", .code = "1601", .text = "获取通讯检查间隔时间失败[sqlcode = 1]", .kind = ERR_FATAL},
        {.name = "good within", .sql = "", .undo = "", .call = goodWithin, .value = "3", .code = nullptr, .text = "", .kind = ERR_FATAL},
        {.name = "good within missing", .sql = "DELETE FROM SYSPARM WHERE CODE='061'", .undo = "", .call = goodWithin, .value = "x", .code = "1601", .text = "获取通信状态良好的判定时间失败[sqlcode = 1]", .kind = ERR_FATAL},
        {.name = "centre's certificate name", .sql = "UPDATE BNKINFO SET PUBKEYCERT='CN=CENTRE' WHERE BNKNO='99900000000000'", .undo = "", .call = certName, .value = "CN=CENTRE", .code = nullptr, .text = "", .kind = ERR_FATAL},
        {.name = "centre without a certificate name", .sql = "UPDATE BNKINFO SET PUBKEYCERT=NULL WHERE BNKNO='99900000000000'", .undo = "", .call = certName, .value = "", .code = nullptr, .text = "", .kind = ERR_FATAL},
        {.name = "centre without its bank row", .sql = "UPDATE SYSPARM SET PARMVALUE='90000000000009' WHERE CODE='000'", .undo = "", .call = certName, .value = "x", .code = "1099", .text = "发起行不存在--90000000000009", .kind = ERR_B_I__VFY},
        {.name = "bank table unreadable", .sql = "UPDATE SYSPARM SET PARMVALUE='99900000000000' WHERE CODE='000'; ALTER TABLE BNKINFO RENAME TO BNKINFO_GONE", .undo = "ALTER TABLE BNKINFO_GONE RENAME TO BNKINFO", .call = certName, .value = "x", .code = "1601", .text = "获取中心编码失败[sqlcode = -1]", .kind = ERR_B_I__DB},
        {.name = "centre number missing", .sql = "DELETE FROM SYSPARM WHERE CODE='000'", .undo = "", .call = certName, .value = "x", .code = "1601", .text = "获取中心编码失败[sqlcode = 1]", .kind = ERR_B_I__DB},
        {.name = "matching inquiry", .sql = "INSERT INTO ACTINQINFO (WRKDATE, SNODENO, SNDEQ) VALUES ('20240102','90000000000001','501')", .undo = "", .call = inquiry, .value = "x", .code = nullptr, .text = "", .kind = ERR_FATAL},
        {.name = "no matching inquiry", .sql = "DELETE FROM ACTINQINFO", .undo = "", .call = inquiry, .value = "x", .code = "1099", .text = "找不到匹配的查询记录--[seq=501][bnk=90000000000001][subdate=20240102]", .kind = ERR_B_I__VFY},
        {.name = "inquiries unreadable", .sql = "ALTER TABLE ACTINQINFO RENAME TO ACTINQINFO_GONE", .undo = "ALTER TABLE ACTINQINFO_GONE RENAME TO ACTINQINFO", .call = inquiry, .value = "x", .code = "1601", .text = "查询帐户查询信息表失败[sqlcode = -1]", .kind = ERR_B_I__DB},
        {.name = "check sequence row rewritten", .sql = "", .undo = "", .call = [&](CString&) { lib.UpdateCommChkSeqNo(); }, .value = "x", .code = nullptr, .text = "", .kind = ERR_FATAL},
        {.name = "check sequence row cannot be written", .sql = kNoUpdates, .undo = kUpdatesAgain, .call = [&](CString&) { lib.UpdateCommChkSeqNo(); }, .value = "x", .code = "1601", .text = "更新通讯检查指令流水失败[sqlcode = -1]", .kind = ERR_FATAL},
        {.name = "check sequence row missing", .sql = "DELETE FROM SYSPARM WHERE CODE='115'", .undo = "", .call = [&](CString&) { lib.UpdateCommChkSeqNo(); }, .value = "x", .code = "1601", .text = "获取通讯检查指令流水失败[sqlcode = 1]", .kind = ERR_FATAL},
    };
    for (const Case& c : cases) {
        if (*c.sql)
            Sql(c.sql);
        CString value = "x";
        const Outcome o = Check(lib, [&] { c.call(value); });
        EXPECT_STREQ(c.value, value) << c.name;
        EXPECT_EQ(c.code != nullptr, o.raised) << c.name << ": " << o.code << " " << o.text;
        if (c.code) {
            EXPECT_EQ(c.code, o.code) << c.name;
            EXPECT_EQ(c.text, o.text) << c.name;
            EXPECT_EQ(c.kind, o.kind) << c.name;
        }
        // A failed statement leaves the connection to the caller, who rolls
        // it back before the next.
        zub::GlobalData::dbConn("", "", "")->rollback();
        if (*c.undo)
            Sql(c.undo);
    }
}

// The communication-check sequence row goes back as it was read, and the
// write commits whatever the caller had left open on the connection.
TEST_F(TransLibCheck, CheckSequenceRewriteCommitsTheConnection)
{
    const std::string row = "SELECT * FROM SYSPARM WHERE CODE='115'";
    const std::string before = Sql(row);
    zub::GlobalData::dbConn("", "", "")->execute("UPDATE SYSPARM SET PARMVALUE='77' WHERE CODE='055'");
    EXPECT_EQ("300", Sql("SELECT PARMVALUE FROM SYSPARM WHERE CODE='055'"));
    CTransLibPlus lib("702", true, agent.get());
    lib.UpdateCommChkSeqNo();
    EXPECT_EQ(before, Sql(row));
    EXPECT_EQ("77", Sql("SELECT PARMVALUE FROM SYSPARM WHERE CODE='055'"));
}

TEST_F(TransLibCheck, WorkDateCheck)
{
    CTransLibPlus lib("003", true, agent.get());
    CString date = "20240101";
    Outcome o = Check(lib, [&] { lib.ChkWorkDate(date); });
    EXPECT_EQ("1002", o.code);
    EXPECT_EQ("工作日期不正确--报文日期[20240101]系统工作日期[20240102]不一致", o.text);
    EXPECT_EQ(ERR_B_I__VFY, o.kind);

    date = "20240102";
    EXPECT_FALSE(Check(lib, [&] { lib.ChkWorkDate(date); }).raised);

    Sql("DELETE FROM SYSPARM WHERE CODE='010'");
    o = Check(lib, [&] { lib.ChkWorkDate(date); });
    EXPECT_EQ("1601", o.code);
    EXPECT_EQ("获取当前工作日期失败[sqlcode = 1]", o.text);
    EXPECT_EQ(ERR_B, o.kind);
}

TEST_F(TransLibCheck, UploadTimeAgainstTheClock)
{
    CTransLibPlus lib("205", true, agent.get());
    Sql("UPDATE SYSPARM SET PARMVALUE='2400' WHERE CODE='022'");
    EXPECT_EQ(0, lib.GetBusiPrepare());
    Sql("UPDATE SYSPARM SET PARMVALUE='-1' WHERE CODE='022'");
    EXPECT_EQ(1, lib.GetBusiPrepare());
}

} // namespace
