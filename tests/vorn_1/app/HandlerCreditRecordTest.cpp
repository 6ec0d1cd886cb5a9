// The recorders of the credit businesses and of the credit returns,
// in-process on a seeded database: the columns each type takes from its
// message, texts cut to their columns without splitting a double-byte
// character, and a refusal of a business that is stored already.
#include <functional>
#include <memory>
#include <type_traits>

#include "CreditBack.h"
#include "CreditRecord.h"
#include "LibFixture.h"
#include "QOR001.h"
#include "QOR003.h"
#include "QOR007.h"
#include "QOR011.h"
#include "QOR017.h"
#include "zub.h"

namespace {

using CreditRecord = LibTest;

// The fields every credit type has, as a test message holds them.
template <class Msg> std::unique_ptr<Msg> Credit(const char* type, const char* amount)
{
    auto m = std::make_unique<Msg>();
    m->m_strQORCode = type;
    m->m_strScrAddr = "10310000000002";
    m->m_strMsgID = "MSG00000000000000001";
    m->m_strSeqNO = "123";
    m->m_strWorkDateB = "20240102";
    m->m_strSenderCode = "10310000000002";
    m->m_strRecvBnkCode = "10410000000003";
    m->m_strPayerAcc = "6222000011112222";
    m->m_strKKAmount = amount;
    m->m_strCurrencyType = "CNY";
    m->m_strOperType = "02";
    return m;
}

// Records one credit of a type with a kind; the caller's code and text after.
using Recorder = std::function<std::string(ERR_TYPE, const char* amount, CString& desc, CString netNo)>;

template <class Msg, void (*Record)(ERR_TYPE, Msg*, CString&, CString&, CString&, CString&, char*)>
Recorder RecorderOf(const char* type)
{
    return [type](ERR_TYPE kind, const char* amount, CString& desc, CString netNo) {
        auto m = Credit<Msg>(type, amount);
        // The free-trade-zone handlers name their process before recording.
        if constexpr (std::is_same_v<Msg, CQOR011> || std::is_same_v<Msg, CQOR017>) {
            m->m_strSeqType = "4141";
            gErrMsgtype = type;
        }
        CString code, workDate = "20240102";
        Record(kind, m.get(), code, desc, netNo, workDate, nullptr);
        zub::GlobalData::dbConn("", "", "")->commit();
        return std::string(code);
    };
}

struct RecorderCase {
    const char* type;
    const char* table;
    Recorder record;
    const char* extra;  // the type's own columns of an accepted row
};

const RecorderCase kRecorders[] = {
    {.type = "001", .table = "CREDITINFO", .record = RecorderOf<CQOR001, InsertIntoCredictInfo>("001"), .extra = "02|"},
    {.type = "007", .table = "CREDITREMITINFO", .record = RecorderOf<CQOR007, InsertCreditRemitInfo>("007"), .extra = "99|"},
    {.type = "011", .table = "FTCREDITREMITINFO", .record = RecorderOf<CQOR011, InsertIntoCredictInfo>("011"), .extra = "02|0|011|4141"},
    {.type = "017", .table = "FTCREDITREMITINFO", .record = RecorderOf<CQOR017, InsertCreditRemitInfo>("017"), .extra = "02|0|017|4141"},
};

std::string ExtraColumns(const std::string& table)
{
    return table == "FTCREDITREMITINFO" ? "OPRTTYPE || '|' || DNETNO || '|' || TRANSCODE || '|' || MFLOW"
                                        : "OPRTTYPE || '|' || coalesce(DNETNO::text, '')";
}

TEST_F(CreditRecord, AcceptedRowTakesItsValuesFromTheMessage)
{
    for (const RecorderCase& r : kRecorders) {
        SCOPED_TRACE(r.type);
        Sql(std::string("DELETE FROM ") + r.table);
        CString desc;
        EXPECT_EQ("0001", r.record(ERR_I__SUC, "12345", desc, "7"));
        EXPECT_STREQ("已收妥/已转发", desc);
        EXPECT_EQ(std::string("01||123.45|7|20240102|") + r.extra,
                  Sql(std::string("SELECT PROCSTATE, ERRCODE, MONEY, NETNO, WRKDATE, ") + ExtraColumns(r.table) +
                      " FROM " + r.table));
        // An amount or a session that is no number counts as 0.
        Sql(std::string("DELETE FROM ") + r.table);
        r.record(ERR_I__SUC, "abc", desc, "x");
        EXPECT_EQ("0.00|0", Sql(std::string("SELECT MONEY, NETNO FROM ") + r.table));
    }
}

// 001 and 011 keep a refusal's ERRDESC within 511 bytes; the cut falls
// before a double-byte character that would not fit whole.
TEST_F(CreditRecord, LongRefusalCutBeforeAHalfCharacter)
{
    std::string text = "x";
    for (int i = 0; i < 300; ++i)
        text += "汇";
    for (const RecorderCase& r : {kRecorders[0], kRecorders[2]}) {
        SCOPED_TRACE(r.type);
        CString desc = text.c_str();
        r.record(ERR_B_I__VFY, "12345", desc, "1");
        std::string expected = "被拒绝-x";
        for (int i = 0; i < 251; ++i)
            expected += "汇";
        EXPECT_EQ("10|1008|510|t",
                  Sql(std::string("SELECT PROCSTATE, ERRCODE, octet_length(convert_to(ERRDESC, 'GBK')), ERRDESC = ") +
                      "convert_from(convert_to('" + expected + "', 'GBK'), 'GBK') FROM " + r.table +
                      " WHERE SNODENO = '10310000000002' AND PROCSTATE = '10'"));
    }
}

// A refusal of a business already stored leaves the stored row and logs the
// duplicate; the main road's duplicate is raised instead.
TEST_F(CreditRecord, DuplicateOfAStoredBusiness)
{
    for (const RecorderCase& r : kRecorders) {
        SCOPED_TRACE(r.type);
        Sql(std::string("DELETE FROM ") + r.table + "; DELETE FROM SYSLOG");
        CString desc;
        r.record(ERR_I__SUC, "12345", desc, "1");
        desc = "工作日期不一致";
        r.record(ERR_B_I__VFY, "999", desc, "1");
        EXPECT_EQ("01|123.45", Sql(std::string("SELECT PROCSTATE, MONEY FROM ") + r.table));
        EXPECT_EQ(std::string(r.type) + "|1001|0|[10310000000002][123]重票",
                  Sql("SELECT PRONAME, LOGCODE, LOGTYPE, LOGNOTE FROM SYSLOG"));
        try {
            r.record(ERR_I__SUC, "12345", desc, "1");
            ADD_FAILURE() << "no duplicate raised";
        } catch (const CCommonExcp& e) {
            EXPECT_EQ(ERR_B__DUP, e.gettype());
            EXPECT_STREQ("1001", e.GetErrCode());
            EXPECT_STREQ("重票", e.GetErrInfo());
        }
    }
}

// The return row's CONTENT is the reason code in 4 and the remark right
// aligned in 60 bytes; a remark too long is cut before a half character.
TEST_F(CreditRecord, ReturnContentCutBeforeAHalfCharacter)
{
    CQOR003 m;
    m.m_strQORCode = "003";
    m.m_strScrAddr = m.m_strSenderCode = "10310000000002";
    m.m_strRecvBnkCode = "10410000000003";
    m.m_strSeqNO = "123";
    m.m_strWorkDateB = "20240102";
    m.m_strOldWorkDate = "20240101";
    m.m_strOldQORCode = "001";
    m.m_strOldSeqNo = "456";
    m.m_strKKAmount = "12345";
    m.m_strRstCode = "01";
    std::string remark = "a";
    for (int i = 0; i < 30; ++i)
        remark += "汇";
    m.m_strRemark = remark.c_str();
    CTransLibPlus tlp("003", true, agent.get());
    CString code, desc, netNo = "3";
    InsertIntoCredictBackInfo(ERR_I__SUC, ERR_FORWD_SUCC, &m, code, desc, netNo, tlp, nullptr);
    std::string expected = "  01 a";
    for (int i = 0; i < 29; ++i)
        expected += "汇";
    EXPECT_EQ("01|01|3|123.45|" + expected,
              Sql("SELECT PROCSTATE, OLDTYPE, NETNO, MONEY, CONTENT FROM CREDITBACKINFO"));
}

} // namespace
