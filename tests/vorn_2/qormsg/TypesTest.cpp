// The eleven message types built as the centre's senders build them: the
// body file's bytes, the text that names it, and the message read back
// through its own class with status 0 - also the empty forms and names
// holding the tag block's own characters.
#include "Msg2TestUtil.h"

#include "vorn2/BaseQOR.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vorn::test;
using namespace msg2test;

namespace {

// Gives each test its own work directory and points the configured big-message path at it. A test
// fills a message and either writes its body file and calls SendAndRead, or leaves the body in
// memory and calls Read.
class Types2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        big_ = wd_.mkdir("big");
        SetBigMsgPath(big_);
        // Body files lie in a directory named after the current date, not after the message's work
        // date, so the expected paths need today's value.
        today_ = Str(vorn2::GetTime("YYYYMMDD"));
    }
    // Attaches the body file as the senders do and reads the text back.
    template <class T> std::unique_ptr<T> SendAndRead(T& m, std::string* pText = nullptr)
    {
        // The message must already have its body file written and closed: OpenMsgBodyFile left the
        // path in the member used here. With the flag set, ToString puts the file's name in the
        // text in place of the body.
        m.SetFileFlag(1);
        EXPECT_EQ(m.SetBodyFilePath(m.m_strMsgBodyFilePath), 0);
        return Read<T>(m, pText);
    }
    // T is the class expected back and must be named by callers that use Read directly, since it
    // cannot be deduced from the argument. The result may be null, so callers assert it before
    // use.
    template <class T> std::unique_ptr<T> Read(vorn2::CBaseQOR& m, std::string* pText = nullptr)
    {
        CString text;
        EXPECT_EQ(m.ToString(text, 0), 0) << Str(m.m_strErrMsg);
        if (pText != nullptr)
            *pText = Str(text);
        ::testing::internal::CaptureStdout();
        vorn2::CBaseQOR* p = vorn2::CBaseQOR::FromString(text, 0);
        ::testing::internal::GetCapturedStdout();
        // The cast gives null both when FromString returned null and when it made a message of
        // another class, so one check covers the two cases.
        T* t = dynamic_cast<T*>(p);
        EXPECT_NE(t, nullptr);
        // EXPECT_NE does not stop the function, so the status is read only behind this test.
        if (t != nullptr) {
            EXPECT_EQ(t->m_nStatus, 0) << Str(t->m_strErrMsg);
        }
        // The caller owns the message that FromString made; the unique_ptr deletes it at the end
        // of the test.
        return std::unique_ptr<T>(t);
    }
    std::string Path(const char* name) { return big_ + "/" + today_ + "/" + name; }

    WorkDir wd_;
    std::string big_, today_;
};

// Fills what the two receipt types share. The count is a parameter so that the same helper serves
// a receipt without details.
template <class T> void FillReceipt(T& m, const char* type, const char* seq, const char* count)
{
    FillHeader(m, type, "BANK0000001");
    m.m_strSeqNo = seq;
    m.m_strWorkDate = "20240301";
    m.m_strRecvSapBank = "BANK0000001";
    // Holds the colon and braces that delimit tags in the block; they must be escaped on writing
    // and restored on reading.
    m.m_strPrePID = "PID:1{a}";
    m.m_strDetAllSum = count;
    m.m_strMoneyAllSum = "125000";
    m.m_strDetSuccSum = "1";
    m.m_strMoneySuccSum = "50000";
}

TEST_F(Types2Test, BatchReceipts819And867)
{
    for (const char* type : {"819", "867"}) {
        SCOPED_TRACE(type);
        // The second character tells the types apart, '1' in 819 and '6' in 867. The cast on one
        // arm gives the conditional a common type, since the two classes are only related through
        // their base.
        std::unique_ptr<vorn2::CQORBatchReceipt> m(type[1] == '1'
                                                       ? static_cast<vorn2::CQORBatchReceipt*>(new vorn2::CQOR819)
                                                       : new vorn2::CQOR867);
        // The blanks around the number are deliberate: the file name drops them, the CLZ tag in
        // the file keeps them, and reading back trims them again.
        FillReceipt(*m, type, " S819 ", "2");
        // The calls must keep this order: open, summary, details, tail. Opening sets the path
        // member, and the tail writes the closing brace and closes the file.
        m->OpenMsgBodyFile();
        // Both rounds use the same file name in the same directory. The exact comparison below
        // holds in the second round only if opening starts the file afresh.
        EXPECT_EQ(Str(m->m_strMsgBodyFilePath), Path("S819"));
        m->WriteMsgBodySummary();
        // "E0015" is one character longer than its slot, so the record carries "E001", and that is
        // also what is read back.
        const char* codes[2][3] = {{"1", "0000", "成功"}, {"2", "E0015", "账户不存在"}};
        for (auto& d : codes) {
            vorn2::SDetail819Map rec;
            Blank(rec);
            char no[16];
            snprintf(no, sizeof no, "%08d", atoi(d[0]));
            Put(rec.szDetNo, no);
            Put(rec.szRetCode, d[1]);
            Put(rec.szRemark, d[2]);
            m->WriteMsgBodyDtl(rec);
        }
        m->WriteMsgBodyTail();
        // RBN is padded with blanks to its 14 characters, and the colon and braces of the PID
        // appear as %3A, %7B and %7D.
        std::string head = "{2::CLZ: S819 :051:20240301:RBN:BANK0000001   :PID:PID%3A1%7Ba%7D:CDZ:2"
                           ":CMM:125000:CDN:1:CEM:50000:DF2:";
        // A record is 8 + 4 + 60 = 72 bytes. The Chinese characters take two bytes each: 4 + 56
        // and 10 + 50 both fill the last slot.
        std::string rec1 = "00000001" "0000" + std::string("成功") + std::string(56, ' ');
        std::string rec2 = "00000002" "E001" + std::string("账户不存在") + std::string(50, ' ');
        EXPECT_EQ(readFile(Path("S819")), head + rec1 + rec2 + "}");
        EXPECT_THROW(m->WriteMsgBodyTail(), CQORSException);  // the file is closed

        std::string text;
        auto back = SendAndRead(*m, &text);
        // The text header is 142 characters long, so the body starts at that offset. The 4 counts
        // the "{F:" and the closing brace around the path.
        EXPECT_EQ(text.substr(142, 4 + Path("S819").size()), "{F:" + Path("S819") + "}");
        ASSERT_TRUE(back);
        EXPECT_EQ(Str(back->m_strPrePID), "PID:1{a}");
        EXPECT_EQ(Str(back->m_strSeqNo), "S819");
        ASSERT_EQ(back->m_lstDetail.size(), 2);
        // start() stands on the first record and fwd() moves to the second, the one with the cut
        // code.
        back->m_lstDetail.start();
        back->m_lstDetail.fwd();
        EXPECT_EQ(Str(back->m_lstDetail.get()->strRetCode), "E001");
        EXPECT_EQ(Str(back->m_lstDetail.get()->strRemark), "账户不存在");

        // 819 alone: the whole text with the file's content as its body.
        if (auto* p819 = dynamic_cast<vorn2::CQOR819*>(m.get())) {
            // For 867 the cast gives null and this part is skipped.
            CString whole;
            p819->GetEntireMsgString(whole);
            std::string file = readFile(Path("S819"));
            // The 36 is the closing block: "{C:" with 3 characters, 32 blanks and a brace.
            ASSERT_EQ(whole.GetLength(), static_cast<int>(142 + file.size() + 36));
            char len[16];
            snprintf(len, sizeof len, "%06d", static_cast<int>(142 + file.size() + 36));
            // The six digits at offset 4 give the length of the whole text, with header and
            // closing block included, so they must be worked out after the file's content is
            // known.
            EXPECT_EQ(Str(whole).substr(4, 6), len);
            EXPECT_EQ(Str(whole).substr(142, file.size()), file);
            EXPECT_EQ(Str(whole).substr(142 + file.size()), "{C:" + std::string(32, ' ') + "}");
        }
    }
}

TEST_F(Types2Test, ReceiptWithoutDetailsReadsBack)
{
    vorn2::CQOR819 m;
    FillReceipt(m, "819", "S0", "0");
    m.OpenMsgBodyFile();
    m.WriteMsgBodySummary();
    m.WriteMsgBodyTail();
    std::string file = readFile(Path("S0"));
    // The block ends right after CEM: with a count of 0 and no record written, DF2 is left out
    // altogether rather than written empty.
    EXPECT_EQ(file.substr(file.size() - 11), ":CEM:50000}");
    auto back = SendAndRead(m);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_lstDetail.size(), 0);
    // In memory: an empty list writes no DF2 and reads back too.
    vorn2::CQOR819 mem;
    // No file is opened and no file flag is set, so Read is used directly and the body travels
    // inside the text.
    FillReceipt(mem, "819", "S1", "0");
    auto inMemory = Read<vorn2::CQOR819>(mem);
    ASSERT_TRUE(inMemory);
    // A count of 0 with details stays an error.
    vorn2::CQOR819 odd;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // DF2 is present here although CDZ says 0. The parse must return 1 instead of quietly dropping
    // the content.
    EXPECT_EQ(odd.BodyFromString("{2::CLZ:1:051:20240301:RBN:BANK0000000001:PID:P:CDZ:0:CMM:1:CDN:0:CEM:0:DF2:x}", 0), 1);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Str(odd.m_strErrMsg), "819报文解析明细出错:没有明细");
}

TEST_F(Types2Test, AgreementChangeNotice821)
{
    vorn2::CQOR821 m;
    FillHeader(m, "821", "BANK0000001");
    m.m_strWorkDate = "20240301";
    m.m_strCenterSEQ = "C821";
    m.OpenMsgBodyFile();
    // The count is an argument here, while the receipts take theirs from a member. It is written
    // before the records, so the sender has to know it in advance.
    m.WriteMsgBodySummary(2);
    std::string records;
    for (int i = 1; i <= 2; ++i) {
        vorn2::SDetail821Map rec;
        Blank(rec);
        char no[16];
        snprintf(no, sizeof no, "%08d", i);
        Put(rec.szDetNo, no);
        Put(rec.szChgType, "1");
        Put(rec.szCorpCode, "123456789");
        Put(rec.szCorpName, "某公司");
        Put(rec.szFeeCode, "F0001");
        Put(rec.szFeeName, "水费");
        Put(rec.szFeeType, "0");
        Put(rec.szCusUIDTip, "户号");
        Put(rec.szPactBank, "BANK0000001");
        m.WriteMsgBodyDtl(rec);
        // Collects the raw bytes of the records, blanks included, to show that DET carries them
        // unchanged. None of these values holds a tag character, so no escaping comes in.
        records += std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    m.WriteMsgBodyTail();
    EXPECT_EQ(readFile(Path("C821")), "{2::WD0:20240301:CLZ:C821:DTN:2:DET:" + records + "}");
    // Two records of 218 bytes each, the same length as the single block of filler used further
    // down.
    EXPECT_EQ(records.size(), 436u);
    auto back = SendAndRead(m);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->m_lstDetail.size(), 2);
    back->m_lstDetail.start();
    EXPECT_EQ(Str(back->m_lstDetail.get()->strCorpName), "某公司");
    EXPECT_EQ(Str(back->m_lstDetail.get()->strPactBank), "BANK0000001");

    // No records: the count 0 and no DET; the notice reads back.
    vorn2::CQOR821 none;
    FillHeader(none, "821", "BANK0000001");
    none.m_strWorkDate = "20240301";
    none.m_strCenterSEQ = "C0";
    none.OpenMsgBodyFile();
    none.WriteMsgBodySummary(0);
    none.WriteMsgBodyTail();
    EXPECT_EQ(readFile(Path("C0")), "{2::WD0:20240301:CLZ:C0:DTN:0}");
    EXPECT_TRUE(SendAndRead(none));

    // A count whose records' length passes the int range: a length that
    // never matches, not one wrapped around.
    vorn2::CQOR821 huge;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // 9851000 * 218 = 2147518000, which is 34353 above the largest int. The computed length is
    // therefore held at 2147483647, and the 218 characters present cannot match it.
    EXPECT_EQ(huge.BodyFromString(("{2::WD0:20240301:CLZ:C:DTN:9851000:DET:" + std::string(218, 'x') + "}").c_str(), 0),
              1);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(Str(huge.m_strErrMsg).find("[218]与计算长度不符[2147483647]"), std::string::npos)
        << Str(huge.m_strErrMsg);

    // Without a configured path: $DSFBIGMSGPATH.
    SetBigMsgPath("");
    std::string env = wd_.mkdir("env");
    // The variable names only the base directory; the dated directory and the sequence number are
    // still added to it, as with the configured path.
    setenv("DSFBIGMSGPATH", env.c_str(), 1);
    vorn2::CQOR821 e;
    e.m_strCenterSEQ = "E1";
    e.OpenMsgBodyFile();
    EXPECT_EQ(Str(e.m_strMsgBodyFilePath), env + "/" + today_ + "/E1");
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    unsetenv("DSFBIGMSGPATH");
}

TEST_F(Types2Test, FeeItemLists824And820)
{
    vorn2::CQOR824 m824;
    FillHeader(m824, "824", "BANK0000001");
    m824.m_strSeqNo = "F824";
    m824.m_strWorkDate = "20240301";
    // For the fee lists the count in DTN comes from this member, so it must agree with the number
    // of records written afterwards.
    m824.m_strDetailNum = "1";
    m824.OpenMsgBodyFile();
    m824.WriteMsgBodySummary();
    vorn2::SDetail824Map r824;
    Blank(r824);
    Put(r824.szDetNo, "00000001");
    Put(r824.szFeeCode, "F0001");
    Put(r824.szFeeName, "电费");
    Put(r824.szFeeType, "1");
    Put(r824.szRemark, "备注");
    m824.WriteMsgBodyDtl(r824);
    m824.WriteMsgBodyTail();
    // DET is compared with the record's own 202 bytes, including the blanks that fill its slots.
    EXPECT_EQ(readFile(Path("F824")), "{2::CLZ:F824:WD0:20240301:DTN:1:DET:" +
                                          std::string(reinterpret_cast<char*>(&r824), 202) + "}");
    auto b824 = SendAndRead(m824);
    ASSERT_TRUE(b824);
    ASSERT_EQ(b824->m_lstDetail.size(), 1);
    b824->m_lstDetail.start();
    EXPECT_EQ(Str(b824->m_lstDetail.get()->strRemark), "备注");

    vorn2::CQOR820 m820;
    FillHeader(m820, "820", "BANK0000001");
    m820.m_strSeqNo = "F820";
    m820.m_strWorkDate = "20240301";
    m820.m_strDetailNum = "2";
    m820.OpenMsgBodyFile();
    m820.WriteMsgBodySummary();
    for (int i = 1; i <= 2; ++i) {
        vorn2::SDetail820Map r;
        Blank(r);
        // Slots not put here stay blank, which accounts for the run of 60 blanks in the expected
        // record.
        Put(r.szDetNo, i == 1 ? "00000001" : "00000002");
        Put(r.szCorpCode, "987654321");
        Put(r.szCorpName, "企业:甲");
        Put(r.szFeeCode, "F0002");
        Put(r.szFeeType, "2");
        Put(r.szPactBank, "BANK0000001");
        m820.WriteMsgBodyDtl(r);
    }
    m820.WriteMsgBodyTail();
    // The colon in the name is escaped in the file.
    std::string rec820 = "987654321" + std::string("企业%3A甲") + std::string(53, ' ') + "F00022" +
                         std::string(60, ' ') + "BANK0000001   ";
    // Escaping makes the name slot longer in the file: 7 bytes of name become 9, so with its 53
    // blanks the slot takes 62 bytes instead of 60. The message must still read back, so the
    // record can be split at fixed offsets only once the escapes are undone.
    EXPECT_EQ(readFile(Path("F820")), "{2::CLZ:F820:WD0:20240301:DTN:2:DET:00000001" + rec820 +
                                          "00000002" + rec820 + "}");
    auto b820 = SendAndRead(m820);
    ASSERT_TRUE(b820);
    ASSERT_EQ(b820->m_lstDetail.size(), 2);
    b820->m_lstDetail.start();
    EXPECT_EQ(Str(b820->m_lstDetail.get()->strCorpName), "企业:甲");

    // In memory: DTN 3 with two records writes no DET.
    vorn2::QORBusinessData block;
    // The message read back still holds its two records; only the count is changed, so the two
    // disagree.
    b820->m_strDetailNum = "3";
    // The disagreement is not reported as an error: the call returns 0 and the block simply lacks
    // its detail tag.
    EXPECT_EQ(b820->BodyToMsgBusData(&block, 0), 0);
    CString v;
    // The 0 expected here stands for a tag that was not found.
    EXPECT_EQ(block.GetTag("DET", v, 1, 0, 0, 0), 0);
}

TEST_F(Types2Test, BatchTotals836And919)
{
    for (const char* type : {"836", "919"}) {
        SCOPED_TRACE(type);
        // The first character tells 836 from 919. Both are handled through the shared base, which
        // also becomes the type that SendAndRead looks for.
        std::unique_ptr<vorn2::CQORBatchTotals> m(type[0] == '8'
                                                      ? static_cast<vorn2::CQORBatchTotals*>(new vorn2::CQOR836)
                                                      : new vorn2::CQOR919);
        FillHeader(*m, type, "BANK0000001");
        m->m_strWorkDate = "20240301";
        m->m_strSeqNo = "T836";
        m->m_strRecvSapBank = "BANK0000001";
        m->OpenMsgBodyFile();
        m->WriteMsgBodySummary(1);
        vorn2::SDetail836Map rec;
        Blank(rec);
        char line[92];
        // The widths add up to 8 + 3 + 32 + 9 + 15 + 9 + 15 = 91, and the buffer has one more byte
        // for the terminator. The precision in "%-32.32s" cuts a long PID while the width pads a
        // short one.
        snprintf(line, sizeof line, "%08d%-3.3s%-32.32s%09d%015.0f%09d%015.0f", 1, "808", "PID1", 3,
                 125000.0, 2, 50000.0);
        // Copies 91 bytes and leaves the terminator out, because the record consists of fixed
        // slots with no end marks.
        memcpy(&rec, line, 91);
        m->WriteMsgBodyDtl(rec);
        m->WriteMsgBodyTail();
        EXPECT_EQ(readFile(Path("T836")),
                  "{2::WD0:20240301:CLZ:T836:RBN:BANK0000001   :DTN:1:DET:" + std::string(line) + "}");
        auto back = SendAndRead(*m);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->m_lstDetail.size(), 1);
        back->m_lstDetail.start();
        // Text slots lose their padding blanks on reading, but amounts keep their leading zeros as
        // characters.
        EXPECT_EQ(Str(back->m_lstDetail.get()->strPID), "PID1");
        EXPECT_EQ(Str(back->m_lstDetail.get()->strMoneyAllSum), "000000000125000");
    }
    vorn2::CQOR836 none;
    FillHeader(none, "836", "BANK0000001");
    none.m_strWorkDate = "20240301";
    none.m_strSeqNo = "T0";
    none.m_strRecvSapBank = "BANK0000001";
    none.OpenMsgBodyFile();
    // With the count 0 the summary writes DTN and no DET, so the tail's brace follows directly.
    none.WriteMsgBodySummary(0);
    none.WriteMsgBodyTail();
    EXPECT_EQ(readFile(Path("T0")), "{2::WD0:20240301:CLZ:T0:RBN:BANK0000001   :DTN:0}");
    EXPECT_TRUE(SendAndRead(none));
}

// Fills the members shared by the three totals types and appends nRecords details. These messages
// are built in memory; no body file is opened for them.
template <class T> void FillTotals(T& m, const char* type, int nRecords)
{
    FillHeader(m, type, "BANK0000001");
    m.m_strWorkDate = "20240301";
    m.m_strVerifyDate = "20240229";
    m.m_strPubSeqNo = "N1";
    m.m_strRecvSapBank = "BANK0000001";
    m.m_strCurType = "CNY";
    m.m_strCreditNum = "3";
    m.m_strCreditMoney = "30000";
    m.m_strDebitNum = "1";
    m.m_strDebitMoney = "10000";
    m.m_strCDFlag = "C";
    m.m_strMoney = "000000000020000";
    // Set from the same number as the loop below, because the count and the length of the details
    // are checked against each other on reading.
    m.m_strDealTypeNum.Format("%d", nRecords);
    for (int i = 1; i <= nRecords; ++i) {
        auto* r = new vorn2::SDS833Detail;
        r->strDetNo.Format("%02d", i);
        r->strQorCode = "8610";  // cut to its slot
        r->strCurType = "CNY";
        r->strCreSubNum = "00000003";
        r->strCreSubMoney = "000000000030000";
        r->strDebSubNum = "00000001";
        r->strDebSubMoney = "000000000010000";
        // The list takes the pointer itself, so a new record is allocated in each round; reusing
        // one would make the entries the same object.
        m.AppendDetail(r);
    }
}

TEST_F(Types2Test, NonBatchTotals833913And916)
{
    vorn2::CQOR833 m833;
    FillTotals(m833, "833", 2);
    CString body;
    ASSERT_EQ(m833.BodyToString(body, 0), 0);
    // The slots add up to 2 + 3 + 3 + 8 + 15 + 8 + 15 = 54 characters. The second record differs
    // only in its number, hence the single changed digit.
    std::string rec = std::string("01") + "861" + "CNY" + "00000003" + "000000000030000" + "00000001" +
                      "000000000010000";
    ASSERT_EQ(rec.size(), 54u);
    std::string rec2 = rec;
    rec2[1] = '2';
    // The member amounts appear as they were filled: "30000" is not padded in DJA, while 92A shows
    // the zeros given in the member. ECD is padded to 14.
    EXPECT_EQ(Str(body), "{2::WD0:20240301:051:20240229:CLZ:N1:ECD:BANK0000001   :CUN:CNY:DJN:3"
                         ":DJA:30000:JJN:1:JJA:10000:AFL:C:92A:000000000020000:DZN:2:DTM:" +
                             rec + rec2 + "}");
    auto b833 = Read<vorn2::CQOR833>(m833);
    ASSERT_TRUE(b833);
    EXPECT_EQ(b833->m_lstDetail.size(), 2);

    vorn2::CQOR913 m913;
    FillTotals(m913, "913", 1);
    ASSERT_EQ(m913.BodyToString(body, 0), 0);
    // 913 carries the same verify date and number as 833, but under CCD and CID instead of 051 and
    // CLZ.
    EXPECT_NE(Str(body).find(":CCD:20240229:CID:N1:"), std::string::npos);
    EXPECT_TRUE(Read<vorn2::CQOR913>(m913));

    vorn2::CQOR916 m916;
    FillTotals(m916, "916", 0);
    ASSERT_EQ(m916.BodyToString(body, 0), 0);
    // Without records the DTM tag is missing entirely, and the message must still read back with
    // an empty list.
    EXPECT_EQ(Str(body).find("DTM"), std::string::npos);
    auto b916 = Read<vorn2::CQOR916>(m916);
    ASSERT_TRUE(b916);
    EXPECT_EQ(b916->m_lstDetail.size(), 0);

    // DZN 2 with 107 characters of DTM: the length text, computed first.
    vorn2::CQOR833 odd;
    ::testing::internal::CaptureStderr();
    // Two records of 54 characters need 108, so the 107 given are one short; the error text names
    // both numbers.
    EXPECT_EQ(odd.BodyFromString(("{2::WD0:20240301:051:20240229:CLZ:N:ECD:BANK0000000001:CUN:CNY:DJN:1:DJA:1:JJN:1"
                                  ":JJA:1:AFL:C:92A:0:DZN:2:DTM:" + std::string(107, 'x') + "}").c_str(), 0),
              1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Str(odd.m_strErrMsg), "报文总[108]分[107]长度不符");
}

TEST_F(Types2Test, Settlement863AsTheSenderFillsIt)
{
    vorn2::CQOR863 m;
    Fill863(m);
    m.m_strRemark = CString('r', 130);
    m.m_strPayMoneyBankNo = "BANK000000000199";  // 16: cut to 14
    vorn2::QORBusinessData block;
    // Building the block cuts the message's own members as well, so the lengths checked below are
    // those of the members, not of copies.
    ASSERT_EQ(m.BodyToMsgBusData(&block, 0), 0);
    // Fill863 sets 14 body members besides the header, and the members left empty produce no tag.
    EXPECT_EQ(block.GetTagCount(), 14);
    EXPECT_EQ(m.m_strRemark.GetLength(), 128);
    EXPECT_EQ(Str(m.m_strPayMoneyBankNo), "BANK0000000001");
    CString v;
    block.GetTag("SBN", v, 0, 0, 0, 0);
    // The 13 characters of the sending bank are padded with one blank to the fixed 14.
    EXPECT_EQ(Str(v), "CENTRE0000001 ");

    vorn2::CQOR863 sent;
    Fill863(sent);
    auto back = Read<vorn2::CQOR863>(sent);
    ASSERT_TRUE(back);
    EXPECT_EQ(Str(back->m_strCorpName), "托管账户");
    // A tag that was not sent leaves its member empty, and the status is still 0.
    EXPECT_EQ(Str(back->m_strRecvMoneyBankNo), "");

    vorn2::CQOR863 bad;
    ::testing::internal::CaptureStderr();
    // The only blank value is 72H, a mandatory tag here, which is enough for the parse to fail.
    EXPECT_EQ(bad.BodyFromString("{2::CLZ:1:WD0:20240301:SBN:SSSSSSSSSSSSSS:RBN:RRRRRRRRRRRRRR:52A:AAAAAAAAAAAAAA:OLZ:O:02B:861:52B:P"
                                 ":72H: :CUN:CNY:32A:1}", 0),
              1);
    // 72H is filled this time, so the parse gets as far as the amount. "1x" fits the length limits
    // of 32A but is not a number.
    EXPECT_EQ(bad.BodyFromString("{2::CLZ:1:WD0:20240301:SBN:SSSSSSSSSSSSSS:RBN:RRRRRRRRRRRRRR:52A:AAAAAAAAAAAAAA:OLZ:O:02B:861:52B:P"
                                 ":72H:1:CUN:CNY:32A:1x}", 0),
              1);
    ::testing::internal::GetCapturedStderr();
    // The same object was used for both parses; the text checked is the one from the second.
    EXPECT_EQ(Str(bad.m_strErrMsg), "格式错误--tag(32A)");
}

} // namespace
