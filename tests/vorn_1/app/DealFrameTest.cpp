// The handlers' shared frame: the reaction by exception class and error
// kind, as a probe handler records which of its actions ran, with the
// system-log rows, commits and the exception queue that follow.
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "CreditBack.h"
#include "DealFrame.h"
#include "SysRefDataSvr.h"
#include "LibFixture.h"
#include "TransLibPlus.h"
#include "zub.h"

namespace {

// The reaction rows of the types the probes stand in for.
const DealReaction& RowOf(const char* type)
{
    const std::string t = type;
    if (t == "001")
        return kReactPayment;
    if (t == "031")
        return kReactFtPayment;
    if (t == "009")
        return kReactReceipt009;
    if (t == "003")
        return kReactCreditBack;
    if (t == "101")
        return kReactInquiry;
    return kReactService205;
}

// A handler whose Process raises what the test gives it and whose actions
// only note that they ran.
class ProbeFrame : public CDealFrame {
public:
    ProbeFrame(const char* type, MQAgent* agent, std::function<void()> fail, int ownRow = 1)
        : CDealFrame(DealHandler{.nType = std::atoi(type), .pReaction = &RowOf(type)}, "the received text", agent),
          m_fail(std::move(fail)), m_ownRow(ownRow), m_lib(type, true, agent)
    {
        m_strWorkDate = "20240102";
        SetLogKeys(&m_bank, &m_seq);
    }

    std::string acts;

protected:
    void Process() override
    {
        // Work of the handler that a rollback must undo.
        zub::GlobalData::dbConn("", "", "")->execute(
            "INSERT INTO SYSLOG (WRKDATE, PRONAME, LOGCODE) VALUES ('20240102','WORK','0000')");
        m_fail();
    }
    bool Record(const CCommonExcp&) override { acts += "R"; return true; }
    void Answer(const CCommonExcp&) override { acts += "A"; }
    void MarkNotSent(const CCommonExcp&) override { acts += "F"; }
    void Update(const CCommonExcp&) override { acts += "U"; }
    void MarkInquiry(const CCommonExcp&) override { acts += "M"; }
    int FindOwnRow() override { return m_ownRow; }
    CTransLibPlus* Lib() override { return &m_lib; }

private:
    std::function<void()> m_fail;
    int m_ownRow;
    CTransLibPlus m_lib;
    CString m_bank = "10210000000001";
    CString m_seq = "123";
};

class DealFrame : public LibTest {
protected:
    // The rows the reaction left, committed or not seen by psql.
    std::string Rows() { return Sql("SELECT PRONAME, LOGCODE, LOGTYPE FROM SYSLOG ORDER BY PRONAME"); }
};

// Every reaction row names a valid action for every error kind; the linked
// handlers' rows are found by type, and a few rows hold what their handlers
// rely on.
TEST_F(DealFrame, TableRowsOfTheHandlers)
{
    for (const DealReactionRow& row : DealReactionRows())
        for (int k = 0; k < kErrKinds; ++k) {
            const DealAct act = DealActOf(*row.pRow, k);
            EXPECT_TRUE(act > ACT_UNSET && act <= ACT_M) << row.szName << " kind " << k;
        }
    const DealReaction* r001 = FindDealReaction("001");
    ASSERT_NE(nullptr, r001);
    const DealAct expected001[] = {ACT_NONE, ACT_R, ACT_A, ACT_D, ACT_RA, ACT_RA,
                                   ACT_F,    ACT_D, ACT_A, ACT_D, ACT_D,  ACT_A};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(expected001[k], DealActOf(*r001, k)) << "kind " << k;
    EXPECT_EQ(ACT_D, DealActOf(*r001, 12));
    EXPECT_EQ(ACT_M, DealActOf(kReactInquiry, 6));
    EXPECT_EQ(ACT_U, DealActOf(kReactReversal, 7));
    EXPECT_EQ(ACT_R, DealActOf(kReactService202, 2));
    // The status query answers every kind but ERR_FATAL; login and logout
    // answer every kind.
    EXPECT_EQ(ACT_NONE, DealActOf(kReactStatusQuery, 0));
    EXPECT_EQ(ACT_A, DealActOf(kReactStatusQuery, 5));
    EXPECT_EQ(ACT_A, DealActOf(kReactAlwaysAnswerRollback, 0));
    EXPECT_EQ(nullptr, FindDealReaction("418"));
}

// Kinds that stay in the process, in the system-log family (001) and the
// receipt handler 009.
TEST_F(DealFrame, ReactionsWithoutTheExceptionQueue)
{
    struct Case {
        const char* type;
        ERR_TYPE kind;
        const char* code;
        const char* acts;
        const char* rows;  // committed rows after the reaction
    };
    const Case cases[] = {
        {"001", ERR_B__DUP, "1001", "A", "001|1001|0\nWORK|0000|"},
        {"001", ERR_B_I__VFY, "1002", "RA", "001|1002|0\nWORK|0000|"},
        {"001", ERR_B_U__SND, "1099", "AF", "001|1099|9\nWORK|0000|"},
        {"001", ERR_B, "1601", "A", "001|1601|9\nWORK|0000|"},
        {"001", ERR_FATAL, "1601", "", ""},
        {"001", ERR_U, "1099", "", "001|1099|9\nWORK|0000|"},
        {"009", ERR_B_I__VFY, "1002", "A", "009|1002|0\nWORK|0000|"},
    };
    for (const Case& c : cases) {
        Sql("DELETE FROM SYSLOG");
        ProbeFrame frame(c.type, agent.get(), [&] { throw CTranExcpPlus(c.code, "x", c.kind); });
        frame.Run();
        zub::GlobalData::dbConn("", "", "")->rollback();
        EXPECT_EQ(c.acts, frame.acts) << c.type << " kind " << c.kind;
        EXPECT_EQ(c.rows, Rows()) << c.type << " kind " << c.kind;
    }
    EXPECT_EQ(0, centre->depth("QOREXPTQUE"));
}

TEST_F(DealFrame, SignatureFailureOnARecordedBusinessIsDropped)
{
    ProbeFrame found("001", agent.get(), [] { throw CTranExcpPlus(ERR_SIG_VERIFY, ERR_B_I__VFY); }, 0);
    found.Run();
    EXPECT_EQ("", found.acts);
    ProbeFrame notFound("001", agent.get(), [] { throw CTranExcpPlus(ERR_SIG_VERIFY, ERR_B_I__VFY); }, 1);
    notFound.Run();
    EXPECT_EQ("RA", notFound.acts);
}

TEST_F(DealFrame, MessageFailureIsOnlyLogged)
{
    ProbeFrame frame("001", agent.get(), [] { throw CMsgExcpPlus(ERR_MSG_PARSE_FATAL); });
    frame.Run();
    zub::GlobalData::dbConn("", "", "")->rollback();
    EXPECT_EQ("", frame.acts);
    EXPECT_EQ("001|1501|9\nWORK|0000|", Rows());
    EXPECT_EQ(0, centre->depth("QOREXPTQUE"));
}

TEST_F(DealFrame, LibraryFamilyRollsBackWhereItsRowSaysSo)
{
    ProbeFrame frame("003", agent.get(), [] { throw CTranExcpPlus(ERR_WRKDATE_INVL, ERR_B_I__VFY); });
    frame.Run();
    zub::GlobalData::dbConn("", "", "")->commit();
    EXPECT_EQ("RA", frame.acts);
    EXPECT_EQ("", Rows());
    EXPECT_NE(std::string::npos, TraceText().find("1002 工作日期不正确"));

    ProbeFrame inquiry("101", agent.get(), [] { throw CTranExcpPlus("1099", "x", ERR_B_U__SND); });
    inquiry.Run();
    EXPECT_EQ("M", inquiry.acts);
}

// A credit-return frame whose Process raises what the test gives it; its
// record and update actions do nothing (no message was parsed).
// The two return types as their handlers set them up: 013 traces a caught
// failure first (its Caught calls TraceCaught), 003 does not.
struct ReturnKind {
    const char* szType;
    CreditSteps steps;
    bool bTraceCaught;
};

class ReturnProbe : public CCreditBackDeal {
public:
    ReturnProbe(const ReturnKind& kind, MQAgent* agent, std::function<void()> fail)
        : CCreditBackDeal(DealHandler{.nType = std::atoi(kind.szType), .pReaction = &kReactCreditBack},
                          kind.steps, "the received text", agent),
          m_fail(std::move(fail)), m_bTraceCaught(kind.bTraceCaught)
    {
    }

protected:
    void Process() override { m_fail(); }
    void Caught(const CCommonExcp& e) override
    {
        if (m_bTraceCaught)
            TraceCaught(e);
    }
    void RecordAs(ERR_TYPE, QORSMSGIDX) override {}
    QORSMSGIDX MarkReturnNotSent(ERR_TYPE) override { return ERR_NO_ERR; }
    std::unique_ptr<zub::db::EntityBase> FreshRow() override { return nullptr; }

private:
    std::function<void()> m_fail;
    bool m_bTraceCaught;
};

// The returns log a credit already returned as a general entry whatever its
// kind, and 013 alone traces the caught failure first. At trace level 1 a
// general entry (level 0) is written and an error entry (level 2) is not.
TEST_F(DealFrame, CreditReturnLogsTheDuplicateReturnAsGeneral)
{
    SysRefDataSvr srd(false, 0);
    ASSERT_NE(nullptr, srd.m_pSysRefData);
    srd.m_pSysRefData->m_nTraceLevel = 1;
    const ReturnKind kind003{.szType = "003", .steps = {.szTable = "CREDITBACKINFO"}, .bTraceCaught = false};
    const ReturnKind kind013{.szType = "013",
                             .steps = {.szTable = "FTCREDITBACKINFO", .bFtReceipt = true, .nAnswerWait = 2},
                             .bTraceCaught = true};
    struct Case {
        const ReturnKind* kind;
        std::function<void()> fail;
        bool general;    // the log entry passes level 1
        bool caught;     // the caught-trace is written
    };
    const std::function<void()> dup = [] { throw CTranExcpPlus(ERR_CREDITBACK_DUP, ERR_B); };
    // The same code and text without the index is no duplicate return.
    const std::function<void()> sameText = [] {
        throw CTranExcpPlus("1099", "该笔贷记已经退汇成功或已转发退汇", ERR_B);
    };
    const Case cases[] = {
        {&kind003, dup, true, false},
        {&kind013, dup, true, true},
        {&kind003, sameText, false, false},
        {&kind013, sameText, false, true},
    };
    const std::string logLine = "1099 该笔贷记已经退汇成功或已转发退汇";
    const std::string caughtLine = "catch exception-type[2]-code[1099]-desc[该笔贷记已经退汇成功或已转发退汇]";
    for (const Case& c : cases) {
        const std::string before = TraceText();
        ReturnProbe frame(*c.kind, agent.get(), c.fail);
        frame.Run();
        const std::string added = TraceText().substr(before.size());
        const std::string what = std::string(c.kind->szType) + "\n" + added;
        EXPECT_EQ(c.general, added.find(logLine) != std::string::npos) << what;
        EXPECT_EQ(c.caught, added.find(caughtLine) != std::string::npos) << what;
        // The caught-trace comes before the log entry.
        if (c.general && c.caught) {
            EXPECT_LT(added.find(caughtLine), added.find(logLine)) << what;
        }
    }
    EXPECT_EQ(0, centre->depth("QOREXPTQUE"));
}

// The kinds that end the process: the message on the exception queue and
// exit status 1. The frame runs in a forked child with its own connections.
TEST_F(DealFrame, QueueKindsEndTheProcess)
{
    agent.reset();
    zub::GlobalData::closeDbConn();
    const std::string dbName = centre->db().name();
    struct Case {
        const char* type;
        std::function<void()> fail;
        const char* rows;
    };
    const Case cases[] = {
        {"001", [] { throw CDBExcpPlus(-1, ERR_DB_BNKINFO_INIT, ERR_B_I__DB); }, "001|1601|9\nWORK|0000|"},
        // The failure a receipt ends on is on record.
        {"009", [] { throw CTranExcpPlus(ERR_BUSI_OTHERS, ERR_B); }, "009|1099|9\nWORK|0000|"},
        {"001", [] { throw std::runtime_error("foreign"); }, "001|9999|9\nWORK|0000|"},
        // A fatal failure of 031 undoes the handler's work before it is
        // logged and queued.
        {"031", [] { throw CDBExcpPlus(1, "获取当前场次序号失败", ERR_FATAL); }, "031|9999|9"},
        {"003", [] { throw 42; }, ""},
    };
    for (const Case& c : cases) {
        Sql("DELETE FROM SYSLOG");
        EXPECT_EXIT(
            {
                zub::GlobalData::dbConn(dbName, "qors", "qors");
                MQAgent a(vorn::test::CentreWork::kQmgr);
                ProbeFrame frame(c.type, &a, c.fail);
                frame.Run();
                std::exit(0);
            },
            testing::ExitedWithCode(1), "")
            << c.type;
        EXPECT_EQ("the received text", Take("QOREXPTQUE")) << c.type;
        EXPECT_EQ(c.rows, Rows()) << c.type;
    }
    // 205 only logs an exception outside the family.
    EXPECT_EXIT(
        {
            zub::GlobalData::dbConn(dbName, "qors", "qors");
            MQAgent a(vorn::test::CentreWork::kQmgr);
            ProbeFrame frame("205", &a, [] { throw std::runtime_error("foreign"); });
            frame.Run();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(0, centre->depth("QOREXPTQUE"));
}

} // namespace
