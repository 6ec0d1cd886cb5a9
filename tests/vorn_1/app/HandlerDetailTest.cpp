// The service handlers with body files end to end, through a running
// Inbounder: the account uploads 205 / 215 (rows, the 305 / 315 on the
// bank's file queue, the upload window under faketime), the detail
// downloads 613 / 413 (the 614 / 514 and its attached body file, the
// DETDLAPLY row) and the business-code list 541 (the 542 and its body file,
// the notices 209).

#include <functional>
#include <set>
#include <sstream>
#include <regex>

#include "HandlerCreditFixture.h"

namespace credit_test {
namespace {

using vorn::test::CentreWork;
using vorn::test::kBankUnderTest;
using vorn::test::kCentreNo;
using vorn::test::kSecondBank;
using vorn::test::MessageText;
using vorn::test::MqMessage;

const std::string B1 = kBankUnderTest, B2 = kSecondBank, C = kCentreNo;
const std::string kDay = "20240102";   // the centre's work date
const std::string kPrev = "20240101";  // the day downloaded
const char* const kFileQueue01 = "QORBNK01FQ";

std::string Pad(const std::string& s, size_t w)
{
    std::string v = s.substr(0, w);
    return v + std::string(w - v.size(), ' ');
}

// A text whose body travels in an attached file: the tag block replaced by
// a file block (the receiver puts the local path in).
std::string FileBlockText(const std::string& type, const std::string& sender, const std::string& workDate)
{
    std::string text = MessageText(type, sender, C, "", "MSG00000000000000001", workDate);
    const size_t at = text.find("{2:}");
    text.replace(at, 4, "{F:/remote/body.mbd}");
    char len[8];
    std::snprintf(len, sizeof len, "%06zu", text.size());
    text.replace(4, 6, len);
    return text;
}

// An upload detail, field by field.
struct Acct {
    std::string account, clsBank = B1, accName = "某某公司", type = "1", kind = "41", indSort = "01",
                change = "0", bankCode = "102290000011";
};

std::string UploadLine(const Acct& a, bool b215)
{
    return Pad(a.account, b215 ? 35 : 32) + Pad(a.clsBank, 14) + Pad("清算行", 60) + Pad(a.bankCode, 14) +
           Pad("开户行", 60) + Pad(a.accName, 60) + Pad(a.type, 1) + (b215 ? Pad(a.kind, 2) : "") +
           Pad(a.indSort, 2) + Pad("00", 2) + Pad(a.change, 1);
}

std::string UploadBody(const std::vector<Acct>& accts, bool b215, const std::string& workDate)
{
    std::string body = "{2::CLZ:00000000000000000000000000000123:WD0:" + workDate + ":SBN:" + B1 +
                       ":DTN:" + std::to_string(accts.size()) + ":DET:";
    for (const Acct& a : accts)
        body += UploadLine(a, b215);
    return body + "}";
}

// A failure record of a 305 / 315, trailing blanks of the last one dropped
// as TagValue drops them.
std::string Failure(const Acct& a, bool b215, const std::string& reason)
{
    return Pad(a.account, b215 ? 35 : 32) + Pad(a.bankCode, 14) + "1" + Pad(reason, 60);
}
std::string Trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The lines of rows that are not lines of seeded.
std::string Without(const std::string& rows, const std::string& seeded)
{
    std::set<std::string> old;
    std::stringstream in(seeded);
    for (std::string l; std::getline(in, l);)
        old.insert(l);
    std::string out;
    std::stringstream now(rows);
    for (std::string l; std::getline(now, l);)
        if (!old.count(l))
            out += (out.empty() ? "" : "\n") + l;
    return out;
}

class DetailCentreTest : public CreditCentreTest {
protected:
    // Puts one text (with an attached file when given) and waits until it
    // is handled.
    void FeedOne(const std::string& text, const std::string& attach = "")
    {
        std::string file;
        if (!attach.empty()) {
            file = centre->file("tmp/attach-" + std::to_string(++attached_) + ".mbd");
            FILE* f = std::fopen(file.c_str(), "wb");
            std::fwrite(attach.data(), 1, attach.size(), f);
            std::fclose(f);
        }
        centre->put(CentreWork::kRecvQueue, text, file);
        Feed({});
    }

    // Inbounder again, its clock started at the given local time.
    void RestartAt(const std::string& when)
    {
        inbounder.stop();
        vorn::test::Env env = centre->env();
        env["LD_PRELOAD"] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
        env["FAKETIME"] = "@" + when;
        inbounder.start("Inbounder", {CentreWork::kRecvQueue}, env, centre->path(), false);
    }

    std::vector<MqMessage> Take(const std::string& queue)
    {
        std::vector<MqMessage> out;
        for (MqMessage m = centre->get(queue); m.got; m = centre->get(queue))
            out.push_back(m);
        return out;
    }

    int attached_ = 0;
};

// ---- 205 / 215 ---------------------------------------------------------------

struct UploadCase {
    std::string name;
    bool b215 = false;
    std::string setupSql{};
    std::vector<Acct> accts;
    bool inFile = false;
    std::string fakeTime{};  // Inbounder's clock, when set
    std::string workDate = kDay;
    std::string c42, c43;
    std::vector<std::string> failures{};  // the failure records, in order
    std::string rows{};  // NEW_CORPACCT then NEW_PERSONACCT: ACCT|BANKNO|ACCTKIND|PROFETYPE
};

void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.name; }

const std::string kAcctRows =
    "SELECT 'C', ACCT, BANKNO, ACCTKIND, PROFETYPE, ACCTNAME FROM NEW_CORPACCT UNION ALL "
    "SELECT 'P', ACCT, BANKNO, ACCTKIND, PROFETYPE, ACCTNAME FROM NEW_PERSONACCT ORDER BY 1, 2";
const std::string kCorpRow = "INSERT INTO NEW_CORPACCT (BANKNO, ACCT, ACCTNAME, ACCTKIND) VALUES ('" + B1 +
                             "', '6222000000000009', '旧户名', '00');";

Acct A(const std::string& account, std::function<void(Acct&)> edit = nullptr)
{
    Acct a;
    a.account = account;
    if (edit)
        edit(a);
    return a;
}

class UploadTest : public DetailCentreTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(UploadTest, AnswersWithItsReply)
{
    const UploadCase& c = GetParam();
    const std::string seeded = Rows(kAcctRows);
    if (!c.setupSql.empty())
        Rows(c.setupSql);
    if (!c.fakeTime.empty())
        RestartAt(c.fakeTime);
    const std::string type = c.b215 ? "215" : "205";
    const std::string body = UploadBody(c.accts, c.b215, c.workDate);
    if (c.inFile)
        FeedOne(FileBlockText(type, B1, c.workDate), body);
    else
        FeedOne(MessageText(type, B1, C, body.substr(3, body.size() - 4), "MSG00000000000000001", c.workDate));
    ASSERT_TRUE(InbounderRuns());

    std::vector<MqMessage> got = Take(kFileQueue01);
    ASSERT_EQ(got.size(), 1u) << TraceLog();
    const std::string& reply = got[0].text;
    EXPECT_EQ(reply.substr(11, 3), c.b215 ? "315" : "305");
    EXPECT_EQ(TagValue(reply, "RBN"), B1);
    EXPECT_EQ(TagValue(reply, "OLZ"), "00000000000000000000000000000123");
    EXPECT_EQ(TagValue(reply, "C42"), c.c42);
    EXPECT_EQ(TagValue(reply, "C43"), c.c43);
    std::string dtm;
    for (const std::string& r : c.failures)
        dtm += r;
    EXPECT_EQ(TagValue(reply, "DTM"), Trimmed(dtm));
    EXPECT_EQ(Without(Rows(kAcctRows), seeded), c.rows);
}

// The failure records of the named details with their reasons.
std::string F(const Acct& a, bool b215, const std::string& reason) { return Failure(a, b215, reason); }

const Acct kA1 = A("6222000011110001");
const Acct kA2 = A("6222000011110002", [](Acct& a) { a.clsBank = B2; });
const Acct kA3 = A("6222000011110003", [](Acct& a) { a.type = "2"; a.indSort = ""; a.accName = "张三"; });

std::vector<UploadCase> UploadCases()
{
    const Acct missingChange = A("6222000000000007", [](Acct& a) { a.change = "1"; });
    const Acct missingDelete = A("6222000000000008", [](Acct& a) { a.change = "9"; });
    const Acct dupInsert = A("6222000000000009");
    const Acct change = A("6222000000000009", [](Acct& a) { a.change = "1"; a.accName = "新户名"; });
    const Acct badType = A("6222000000000010", [](Acct& a) { a.type = "3"; });
    const Acct badStyle = A("6222000000000011", [](Acct& a) { a.change = "5"; });
    // One detail per check of each list, in the lists' order.
    const Acct industry = A("6222000000000021", [](Acct& a) { a.indSort = "A1"; });
    const Acct freeTrade = A("FTE6222000000000022");
    const Acct clsDigits = A("6222000000000023", [](Acct& a) { a.clsBank = "1021000000000A"; });
    const Acct bankDigits = A("6222000000000024", [](Acct& a) { a.bankCode = "10229000001X"; });
    const Acct otherBank = A("6222000000000025", [](Acct& a) { a.clsBank = B2; });
    const Acct kindMismatch = A("FTE6222000000000031", [](Acct& a) { a.kind = "41"; });
    const Acct ftType2 = A("FTE6222000000000032", [](Acct& a) { a.kind = "11"; a.type = "2"; });
    const Acct ftiType1 = A("FTI6222000000000033", [](Acct& a) { a.kind = "13"; a.type = "1"; });
    const Acct fteOk = A("FTE6222000000000034", [](Acct& a) { a.kind = "11"; });
    const Acct norOk = A("6222000000000035", [](Acct& a) { a.kind = "00"; });
    const std::string kAll = "工作日期不一致-[msg=20240103][sysparm=20240102]";
    return {
        {.name = "ThreeDetailsSecondOfAnotherBank",
         .accts = {kA1, kA2, kA3},
         .c42 = "0002",
         .c43 = "0001",
         .failures = {F(kA2, false, "不能变更其他行的帐号")},
         .rows = "C|6222000011110001|" + B1 + "|00|01|某某公司\nP|6222000011110003|" + B1 + "|00||张三"},
        {.name = "ThreeDetailsSecondOfAnotherBank215",
         .b215 = true,
         .accts = {kA1, kA2, kA3},
         .c42 = "0002",
         .c43 = "0001",
         .failures = {F(kA2, true, "不能变更其他行的帐号")},
         .rows = "C|6222000011110001|" + B1 + "|41|01|某某公司\nP|6222000011110003|" + B1 + "|41||张三"},
        {.name = "EachCheckOf205",
         .accts = {industry, freeTrade, clsDigits, bankDigits, otherBank},
         .c42 = "0000",
         .c43 = "0005",
         .failures = {F(industry, false, "行业分类长度错误或者非数字"), F(freeTrade, false, "不允许上传自贸区账号"),
                      F(clsDigits, false, "清算行行号必须都是数字"), F(bankDigits, false, "银行机构代码必须都是数字"),
                      F(otherBank, false, "不能变更其他行的帐号")}},
        {.name = "EachCheckOf215",
         .b215 = true,
         .accts = {kindMismatch, industry, ftType2, ftiType1, clsDigits, bankDigits, otherBank, fteOk, norOk},
         .c42 = "0002",
         .c43 = "0007",
         .failures = {F(kindMismatch, true, "账号与账号种类不匹配"), F(industry, true, "行业分类长度错误或者非数字"),
                      F(ftType2, true, "账号和账号类型不匹配"), F(ftiType1, true, "账号和账号类型不匹配"),
                      F(clsDigits, true, "清算行行号必须都是数字"), F(bankDigits, true, "银行机构代码必须都是数字"),
                      F(otherBank, true, "不能变更其他行的帐号")},
         .rows = "C|6222000000000035|" + B1 + "|00|01|某某公司\nC|FTE6222000000000034|" + B1 + "|11|01|某某公司"},
        {.name = "RowOperations",
         .setupSql = kCorpRow,
         .accts = {dupInsert, missingChange, missingDelete, change, badType, badStyle},
         .c42 = "0001",
         .c43 = "0005",
         .failures = {F(dupInsert, false, "主键重复(该账号已存在)"), F(missingChange, false, "数据库中找不到相应账号记录"),
                      F(missingDelete, false, "数据库中找不到相应账号记录"), F(badType, false, "无法识别的账户类型[3]"),
                      F(badStyle, false, "无法识别的账户变更类型[5]")},
         .rows = "C|6222000000000009|" + B1 + "|00|01|新户名"},
        {.name = "WorkDateOtherThanTheCentres",
         .accts = {kA1, kA3},
         .workDate = "20240103",
         .c42 = "0000",
         .c43 = "0002",
         .failures = {F(kA1, false, kAll), F(kA3, false, kAll)}},
        {.name = "SenderNotLoggedIn",
         .setupSql = "UPDATE BNKINFO SET LOGINSTATUS='01' WHERE BNKNO='" + B1 + "';",
         .accts = {kA1, kA3},
         .c42 = "0000",
         .c43 = "0002",
         .failures = {F(kA1, false, "商业银行未登录，不能发起业务"), F(kA3, false, "商业银行未登录，不能发起业务")}},
        {.name = "DatabaseFailureRollsEverythingBack",
         .setupSql = "CREATE FUNCTION no_person() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no person'; END $$ "
                     "LANGUAGE plpgsql; CREATE TRIGGER no_person BEFORE INSERT ON NEW_PERSONACCT FOR EACH ROW "
                     "EXECUTE FUNCTION no_person();",
         .accts = {kA1, kA2, kA3},
         .c42 = "0000",
         .c43 = "0003",
         .failures = {F(kA1, false, "更新账户表失败[sqlcode = -1]"), F(kA2, false, "更新账户表失败[sqlcode = -1]"),
                      F(kA3, false, "更新账户表失败[sqlcode = -1]")}},
        {.name = "InlineBodyInTheDay",
         .accts = {kA1},
         .fakeTime = "2024-01-02 10:00:00",
         .c42 = "0001",
         .c43 = "0000",
         .rows = "C|6222000011110001|" + B1 + "|00|01|某某公司"},
        {.name = "FileBodyInTheDayRefused",
         .accts = {kA1, kA3},
         .inFile = true,
         .fakeTime = "2024-01-02 10:00:00",
         .c42 = "0000",
         .c43 = "0002",
         .failures = {F(kA1, false, "日间处理时只能进行单笔账号上传"), F(kA3, false, "日间处理时只能进行单笔账号上传")}},
        {.name = "FileBodyAfterTheWindow",
         .b215 = true,
         .accts = {kA1, kA3},
         .inFile = true,
         .fakeTime = "2024-01-02 16:00:00",
         .c42 = "0002",
         .c43 = "0000",
         .rows = "C|6222000011110001|" + B1 + "|41|01|某某公司\nP|6222000011110003|" + B1 + "|41||张三"},
    };
}

INSTANTIATE_TEST_SUITE_P(Upload, UploadTest, ::testing::ValuesIn(UploadCases()),
                         [](const auto& info) { return info.param.name; });

// ---- 613 / 413 ---------------------------------------------------------------

std::string Z32(const std::string& s) { return std::string(32 - s.size(), '0') + s; }

// A 614 record, field by field at the documented widths.
std::string Rec614(int serNo, const std::string& type, const std::vector<std::string>& f, char purpose)
{
    static const size_t kWidths[] = {14, 14, 32, 60, 32, 14, 14, 60, 32, 60, 32, 15, 2, 2, 8, 32, 128};
    char ser[16];
    std::snprintf(ser, sizeof ser, "%08d", serNo);
    std::string line = std::string(ser) + type + kPrev;
    for (size_t i = 0; i < std::size(kWidths); ++i)
        line += Pad(i < f.size() ? f[i] : "", kWidths[i]);
    return line + purpose;
}

// The head of a reply's body file, its CID taken from the file itself.
std::string ReplyHead(const std::string& body, const std::string& wd0, char cfl, const std::string& c42,
                      const std::string& text, const std::string& dtn)
{
    std::smatch m;
    const std::string cid = std::regex_search(body, m, std::regex(":CID:([0-9]{32}):")) ? m[1].str() : "?";
    return "{2::CCD:" + kDay + ":CID:" + cid + ":WD0:" + wd0 + ":RBN:" + B1 + ":CFL:" + std::string(1, cfl) +
           ":C42:" + c42 + ":72A:" + text + ":DTN:" + dtn + ":DET:";
}

std::string DownloadText(const std::string& type, const std::string& wd0, const std::string& dlc)
{
    return MessageText(type, B1, C,
                       ":SBN:" + B1 + ":CLZ:00000000000000000000000000000123:WD0:" + wd0 + ":DLN:" +
                           std::to_string(dlc.size() / 4) + ":DLC:" + dlc);
}

const std::string kDomesticRows =
    "INSERT INTO CREDITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, REVEQ, PAYEROPENBKCODE, PAYERACC, PAYERNAME, "
    "RECVOPENBKCODE, RECVACC, RECVNAME, MONEY, OPRTTYPE, WARRANTTYPE, WARRANTDATE, WARRANTNO, CONTENT, NETSTATE) "
    "VALUES ('20240101', '" + B2 + "', '11', '" + B1 + "', '21', 'PB2', '6222000000000011', '付款人一', 'PB1', "
    "'6222000000000012', '收款人一', 123.45, '01', '02', '20231231', 'W1', '货款', '00'), "
    "('20240101', '" + B2 + "', '12', '" + B1 + "', '22', 'PB2', 'A', 'B', 'PB1', 'C', 'D', 1, '01', '02', "
    "'20231231', 'W2', '未轧差', '01');"
    "INSERT INTO DEBITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, REVEQ, PAYEROPENBKCODE, PAYERACC, PAYERNAME, "
    "RECVOPENBKCODE, RECVACC, RECVNAME, MONEY, OPRTTYPE, WARRANTTYPE, WARRANTDATE, WARRANTNO, CONTENT, NETSTATE) "
    "VALUES ('20240101', '" + B1 + "', '13', '" + B2 + "', '23', 'PAYERBK', '6222000000000013', '付款人二', "
    "'RECVBK', '6222000000000014', '收款人二', 0.5, '03', '04', '20231230', 'W3', '借记', '00');"
    "INSERT INTO CREDITBACKINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, REVEQ, PAYEROPENBKCODE, RECVOPENBKCODE, "
    "OLDWRKDATE, OLDSNDEQ, OLDPAYERACC, OLDPAYERNAME, MONEY, CONTENT, NETSTATE) VALUES ('20240101', '" + B1 +
    "', '14', '" + B2 + "', '24', 'PB1', 'PB2', '20231229', '9', '6222000000000015', '原付款人', 2, '退汇', '00');"
    "INSERT INTO CREDITREMITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, REVEQ, PAYEROPENBKCODE, PAYERACC, PAYERNAME, "
    "RECVOPENBKCODE, RECVOPENBKNAME, RECVACC, RECVNAME, MONEY, OPRTTYPE, WARRANTTYPE, WARRANTDATE, WARRANTNO, "
    "CONTENT, NETSTATE) VALUES ('20240101', '" + B2 + "', '15', '" + B1 + "', '25', 'PB2', '6222000000000016', "
    "'汇款人', 'PB1', '某某银行', '6222000000000017', '收款人三', 10000, '05', '06', '20231228', 'W5', "
    "'汇款', '00');"
    "INSERT INTO BCHKSTATUS (CHKDATE, BNKCODE, CONFLAG) VALUES ('20240101', '" + B1 + "', 'Y');";

class DownloadTest : public DetailCentreTest {};

TEST_F(DownloadTest, DomesticRecordsOfEveryTypeByteForByte)
{
    Rows(kDomesticRows);
    FeedOne(DownloadText("613", kPrev, "1001000200031007"));
    std::vector<MqMessage> got = Take(kFileQueue01);
    ASSERT_EQ(got.size(), 1u) << TraceLog();
    EXPECT_EQ(got[0].text.substr(11, 3), "614");
    const std::string& body = got[0].file;
    const std::string records =
        Rec614(1, "001", {B2, "PB2", "6222000000000011", "付款人一", Z32("11"), B1, "PB1", "", "6222000000000012",
                          "收款人一", Z32("21"), "000000000012345", "01", "02", "20231231", "W1", "货款"}, '0') +
        Rec614(2, "002", {B1, "RECVBK", "6222000000000013", "付款人二", Z32("13"), B2, "PAYERBK", "",
                          "6222000000000014", "收款人二", Z32("23"), "000000000000050", "03", "04", "20231230", "W3",
                          "借记"}, '0') +
        Rec614(3, "003", {B1, "PB1", "", "", Z32("14"), B2, "PB2", "", "6222000000000015", "原付款人", Z32("24"),
                          "000000000000200", "", "", "20231229", Z32("9"), "退汇"}, '0') +
        Rec614(4, "007", {B2, "PB2", "6222000000000016", "汇款人", Z32("15"), B1, "PB1", "某某银行",
                          "6222000000000017", "收款人三", Z32("25"), "000000001000000", "05", "06", "20231228",
                          "W5", "汇款"}, '0');
    EXPECT_EQ(body, ReplyHead(body, kPrev, 'Y', "0000", "明细下载成功", "4") + records + "}");
    EXPECT_EQ(Rows("SELECT TRANSCODE, SUBDATE, SBNKNO, ASEQ, IWRKDATE, ITRANSCODE, PSTATUS FROM DETDLAPLY"),
              "613|" + kDay + "|" + B1 + "|123|" + kPrev + "|1001000200031007|00");
}

// A reply too long for the bank's file queue is not sent; the error reply
// that follows carries its own body -- no record, DTN "0" -- and fits.
TEST_F(DownloadTest, ErrorReplyAfterAFailedSendHasAFreshBody)
{
    Rows(kDomesticRows);
    centre->mqadmin({"delete", CentreWork::kQmgr, kFileQueue01});
    centre->mqadmin({"define", CentreWork::kQmgr, kFileQueue01, "--maxmsgl", "1000"});
    FeedOne(DownloadText("613", kPrev, "1001000200031007"));
    std::vector<MqMessage> got = Take(kFileQueue01);
    ASSERT_EQ(got.size(), 1u) << TraceLog();
    const std::string& body = got[0].file;
    EXPECT_NE(TagValue(body, "C42"), "0000");
    EXPECT_EQ(TagValue(body, "DTN"), "0");
    EXPECT_EQ(body.substr(body.size() - 6), ":DET:}");
}

struct DownloadCase {
    std::string name;
    std::string type, wd0, dlc;
    int feeds;
    std::string c42, text;
    int requestRows;
};

void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class DownloadRefusalTest : public DetailCentreTest, public ::testing::WithParamInterface<DownloadCase> {};

// An error reply carries its own result, DTN "0" and no record.
TEST_P(DownloadRefusalTest, AnsweredWithAnEmptyErrorReply)
{
    const DownloadCase& c = GetParam();
    Rows(kDomesticRows);
    for (int i = 0; i < c.feeds; ++i)
        FeedOne(DownloadText(c.type, c.wd0, c.dlc));
    std::vector<MqMessage> got = Take(kFileQueue01);
    ASSERT_EQ(got.size(), static_cast<size_t>(c.feeds)) << TraceLog();
    const std::string& body = got.back().file;
    // BCHKSTATUS holds the bank's flag of the previous day only.
    const char cfl = c.wd0 == kPrev ? 'Y' : '0';
    EXPECT_EQ(body, ReplyHead(body, c.wd0, cfl, c.c42, c.text, "0") + "}");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM DETDLAPLY"), std::to_string(c.requestRows));
}

INSTANTIATE_TEST_SUITE_P(
    Download, DownloadRefusalTest,
    ::testing::Values(DownloadCase{.name = "CurrentDay",
                                   .type = "613",
                                   .wd0 = kDay,
                                   .dlc = "0001",
                                   .feeds = 1,
                                   .c42 = "1099",
                                   .text = "系统不接受下载当天明细",
                                   .requestRows = 0},
                      DownloadCase{.name = "Duplicate",
                                   .type = "613",
                                   .wd0 = kPrev,
                                   .dlc = "0001",
                                   .feeds = 2,
                                   .c42 = "1001",
                                   .text = "重票",
                                   .requestRows = 1},
                      DownloadCase{.name = "BadDirectionAfterAValidEntry",
                                   .type = "613",
                                   .wd0 = kPrev,
                                   .dlc = "10012001",
                                   .feeds = 1,
                                   .c42 = "1099",
                                   .text = "QOR编码序列发现非法的来往帐标志",
                                   .requestRows = 1},
                      DownloadCase{.name = "UnknownTypeAfterAValidEntry",
                                   .type = "613",
                                   .wd0 = kPrev,
                                   .dlc = "10010009",
                                   .feeds = 1,
                                   .c42 = "1099",
                                   .text = "QOR编码序列发现未知的QOR编码",
                                   .requestRows = 1},
                      DownloadCase{.name = "FreeTradeTypeIn613",
                                   .type = "613",
                                   .wd0 = kPrev,
                                   .dlc = "0011",
                                   .feeds = 1,
                                   .c42 = "1099",
                                   .text = "QOR编码序列发现未知的QOR编码",
                                   .requestRows = 1},
                      DownloadCase{.name = "DomesticTypeIn413",
                                   .type = "413",
                                   .wd0 = kPrev,
                                   .dlc = "0001",
                                   .feeds = 1,
                                   .c42 = "1099",
                                   .text = "QOR编码序列发现未知的QOR编码",
                                   .requestRows = 1}),
    [](const auto& info) { return info.param.name; });

const std::string kFreeTradeRows =
    "INSERT INTO FTCREDITREMITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, TRANSCODE, PAYEROPENBKCODE, PAYERNAME, "
    "RECVOPENBKNAME, RECVNAME, MONEY, PURPOSE, CONTENT, NETSTATE) VALUES "
    "('20240101', '" + B1 + "', '31', '" + B2 + "', '011', 'PB1', '付款人', '收款行名', '收款人', 1, 'A', '附言', '00'), "
    "('20240101', '" + B1 + "', '32', '" + B2 + "', '031', 'PB1', '付款人', '收款行名', '收款人', 2, 'B', '附言', '00'), "
    "('20240101', '" + B1 + "', '33', '" + B2 + "', '037', 'PB1', '付款人', '收款行名', '收款人', 3, 'C', '附言', '00'), "
    "('20240101', '" + B1 + "', '36', '" + B2 + "', '017', 'PB1', '付款人', '收款行名', '收款人', 3, 'D', '附言', '00');"
    "INSERT INTO FTDEBITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, TRANSCODE, PAYERNAME, MONEY, NETSTATE) VALUES "
    "('20240101', '" + B1 + "', '34', '" + B2 + "', '012', '借记付款人', 4, '00'), "
    "('20240101', '" + B1 + "', '35', '" + B2 + "', '022', '借记付款人', 5, '00');";
const std::string kAddenda =
    "INSERT INTO KJTRANSTYPELST (SUBDATE, TRANSCODE, SNODENO, SNDEQ, PAYEROPENBKCODE, PAYERNAME, "
    "RECVOPENBKCODE, RECVOPENBKNAME, RECVNAME, CUSTOMERREMARK, BANKREMARK) VALUES "
    "('20240101', '031', '" + B1 + "', '32', 'KJPB', '境外付款人', 'KJRB', '境外收款行', '境外收款人', '客户附言', '银行附言一'), "
    "('20240101', '037', '" + B1 + "', '33', 'KJPB', '境外汇款人', 'KJRB', '境外收款行', '境外收款人', '客户附言', '银行附言二');";

// One record of a 514 body file: type, purpose, payer name, payee's bank
// name, remark and bank remark, blanks dropped.
std::string Summary514(const std::string& body, size_t i)
{
    const size_t at = body.find(":DET:") + 5 + i * 1076;
    if (at + 1076 > body.size())
        return "?";
    const std::string r = body.substr(at, 1076);
    return r.substr(8, 3) + "|" + r.substr(1075, 1) + "|" + Trimmed(r.substr(103, 140)) + "|" +
           Trimmed(r.substr(324, 140)) + "|" + Trimmed(r.substr(730, 135)) + "|" + Trimmed(r.substr(865, 210));
}

TEST_F(DownloadTest, FreeTradeRecordsWithTheirAddenda)
{
    Rows(kFreeTradeRows + kAddenda);
    FeedOne(DownloadText("413", kPrev, "00110031003700170012"
                                       "0022"));
    std::vector<MqMessage> got = Take(kFileQueue01);
    ASSERT_EQ(got.size(), 1u) << TraceLog();
    EXPECT_EQ(got[0].text.substr(11, 3), "514");
    const std::string& body = got[0].file;
    EXPECT_EQ(body.substr(0, body.find(":DET:") + 5), ReplyHead(body, kPrev, '0', "0000", "明细下载成功", "6"));
    const std::vector<std::string> expect = {
        "011|A|付款人||附言|",
        "031|B|境外付款人|境外收款行|客户附言|银行附言一",
        "037|C|境外汇款人|境外收款行|客户附言|银行附言二",
        "017|D|付款人|收款行名|附言|",
        "012|0|借记付款人|||",
        "022|0|借记付款人|||",
    };
    for (size_t i = 0; i < expect.size(); ++i)
        EXPECT_EQ(Summary514(body, i), expect[i]) << i;
    EXPECT_EQ(body.size(), body.find(":DET:") + 5 + 6 * 1076 + 1);
}

// A cross-border row whose addendum is missing or cannot be read stops the
// download with an empty error reply; a failed read answers "1601", never
// a negative code.
TEST_F(DownloadTest, CrossBorderRowWithoutItsAddendumStops)
{
    Rows(kFreeTradeRows);
    struct Case {
        const char* sql;
        const char* c42;
        const char* text;
    };
    const Case cases[] = {
        {"", "1099", "无法找到对应的跨境贷记业务附加信息明细"},
        {"DELETE FROM DETDLAPLY; ALTER TABLE KJTRANSTYPELST RENAME TO KJTRANSTYPELST_GONE", "1601",
         "查询Kjtranstypelst表失败"},
    };
    for (const Case& c : cases) {
        if (*c.sql)
            Rows(c.sql);
        FeedOne(DownloadText("413", kPrev, "00110031"));
        std::vector<MqMessage> got = Take(kFileQueue01);
        ASSERT_EQ(got.size(), 1u) << TraceLog();
        const std::string& body = got[0].file;
        EXPECT_EQ(body, ReplyHead(body, kPrev, '0', c.c42, c.text, "0") + "}");
        EXPECT_EQ(Rows("SELECT TRANSCODE, ITRANSCODE FROM DETDLAPLY"), "413|00110031");
    }
}

// ---- 541 -----------------------------------------------------------------------

const std::string kCodes =
    "INSERT INTO MFLOW_TRANSCODE_REL (MFLOW, TRANSCODE) VALUES ('01', '001'), ('02', '002'), ('1001', '11');";

std::string CodeListText(const std::string& sbn, const std::string& header)
{
    return MessageText("541", header, C, ":SBN:" + sbn + ":CLZ:00000000000000000000000000000123:WD0:" + kDay);
}

class CodeListTest : public DetailCentreTest {};

TEST_F(CodeListTest, ListsEveryRowInItsBodyFile)
{
    struct Case {
        std::string setup, sbn, queue, records, dtn;
    } cases[] = {
        {.setup = kCodes, .sbn = B1, .queue = kFileQueue01, .records = "00000001  01001" "00000002  02002" "000000031001 11", .dtn = "3"},
        {.setup = "", .sbn = B1, .queue = kFileQueue01, .records = "", .dtn = "0"},
        {.setup = kCodes, .sbn = "20010000000001", .queue = "QORTC01RFQ", .records = "00000001  01001" "00000002  02002" "000000031001 11", .dtn = "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sbn + " " + c.dtn);
        Rows("DELETE FROM MFLOW_TRANSCODE_REL;" + c.setup);
        FeedOne(CodeListText(c.sbn, c.sbn));
        std::vector<MqMessage> got = Take(c.queue);
        ASSERT_EQ(got.size(), 1u) << TraceLog();
        EXPECT_EQ(got[0].text.substr(11, 3), "542");
        const std::string& body = got[0].file;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(body, m, std::regex("^\\{2::CLZ:([0-9]{32}):"))) << body;
        EXPECT_EQ(body, "{2::CLZ:" + m[1].str() + ":WD0:" + kDay + ":DTN:" + c.dtn +
                            (c.dtn == "0" ? "" : ":DET:") + c.records + "}");
    }
}

TEST_F(CodeListTest, RefusalsGetANotice)
{
    struct Case {
        std::string setup, sbn, header, queue, text;
    } cases[] = {
        {.setup = "", .sbn = kUnknownBank, .header = B1, .queue = kQueue01, .text = "查找行号失败,无此记录"},
        {.setup = "UPDATE BNKINFO SET LOGINSTATUS='01' WHERE BNKNO='" + B2 + "';",
         .sbn = B2,
         .header = B2,
         .queue = kQueue02,
         .text = "商业银行未登录，不能发起业务"},
        {.setup = "UPDATE BNKINFO SET LOGINSTATUS='00';", .sbn = B1, .header = B2, .queue = kQueue02, .text = "报文头发起行和报文体发起行不一致"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (!c.setup.empty())
            Rows(c.setup);
        FeedOne(CodeListText(c.sbn, c.header));
        std::vector<std::string> raw;
        std::vector<std::string> got = Drain(c.queue, &raw);
        ASSERT_EQ(raw.size(), 1u) << TraceLog();
        EXPECT_EQ(raw[0].substr(11, 3), "209");
        EXPECT_EQ(TagValue(raw[0], "72A"), "处理流水为[123]的[541]报文出错-" + c.text);
        EXPECT_TRUE(Take(kFileQueue01).empty());
    }
}

} // namespace
} // namespace credit_test
