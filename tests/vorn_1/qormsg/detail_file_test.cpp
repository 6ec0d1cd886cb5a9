// The service types with records: the detail-file classes 205, 215, 614 and
// 514, the upload replies 305 and 315, the business-code list 541 / 542 and
// the download requests 613 / 413 -- read from hand-written texts and body
// files and written back byte for byte, their record layouts, and the edges
// of the body-file reader and writer.
#include "DetailSamples.h"
#include "QormsgTestUtil.h"
#include "SampleTexts.h"

#include "Exception.h"
#include "QOR205.h"
#include "QOR215.h"
#include "QOR305.h"
#include "QOR315.h"
#include "QOR413.h"
#include "QOR514.h"
#include "QOR541.h"
#include "QOR542.h"
#include "QOR613.h"
#include "QOR614.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so a check that
// needs the difference has to use Exists. Binary mode keeps the bytes as they are on disk, which
// the byte-for-byte comparisons rely on.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An existing file at the path is emptied first and then holds just content. Nothing is reported
// when the open or the write fails; a test would notice that later, when it reads the file.
void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// stat follows symbolic links, so a link counts by its target: a link to a present file exists, a
// dangling one does not.
bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Runs a text through the factory parser and hands the object over as a T. The result is null when
// the parser gives nothing or the object is of another class; in the second case obj still owns it
// and deletes it. Callers therefore check for null before m_nStatus. With CBaseQOR as T, a parsed
// object of whatever type passes.
template <class T> std::unique_ptr<T> ParseAs(const std::string& text)
{
    // What the parser prints is taken off stdout and dropped. Google Test permits one stdout
    // capture at a time, so ParseAs and Write must not be called inside another capture.
    testing::internal::CaptureStdout();
    std::unique_ptr<CBaseQOR> obj(CBaseQOR::FromString(text.c_str(), 0));
    testing::internal::GetCapturedStdout();
    T* p = dynamic_cast<T*>(obj.get());
    // Ownership moves only after the cast has succeeded. Releasing obj earlier would leak an
    // object of the wrong class.
    if (p != nullptr)
        obj.release();
    return std::unique_ptr<T>(p);
}

// Writes a message as text. Without pRet, a return code other than 0 fails the test and shows the
// object's own error text; a test that expects the failure passes pRet and judges the code itself.
std::string Write(CBaseQOR& obj, int* pRet = nullptr)
{
    CString text;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int nRet = obj.ToString(text, 0);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    if (pRet != nullptr)
        *pRet = nRet;
    else
        EXPECT_EQ(nRet, 0) << obj.m_strErrMsg;
    return static_cast<const char*>(text);
}

// Cuts the reason out of the framed error text so that the tests need not know the message
// identifier. A text without the frame comes back whole, which lets one comparison serve both
// forms.
std::string Reason(const CBaseQOR& obj)
{
    // "报文标识号为[identifier][reason]"
    const std::string frame = "报文标识号为[";
    std::string s = static_cast<const char*>(obj.m_strErrMsg);
    // With "][" at 10 in a text of 16 bytes, the reason starts at 12 and has 16 - 10 - 3 = 3
    // bytes: the three taken off are "][" and the closing "]". On an empty text the frame
    // comparison already fails, so back() is not reached.
    size_t at = s.find("][");
    if (s.compare(0, frame.size(), frame) == 0 && at != std::string::npos && s.back() == ']')
        return s.substr(at + 2, s.size() - at - 3);
    return s;
}

// Adds two folders to the base fixture: detailDir_, where work files of detail lines appear, and
// msgDir_, where the tests put body files that come with a text. The classes under test find them
// through environment variables, which belong to the whole process, so TearDown has to remove them
// again or later tests would see folders of this one.
class DetailFileTest : public QormsgTest {
protected:
    void SetUp() override
    {
        // The base part is set up first and torn down last, so work_ is used here between the two.
        QormsgTest::SetUp();
        detailDir_ = work_.mkdir("detail");
        setenv("QORSDETAILPATH", detailDir_.c_str(), 1);
        msgDir_ = work_.mkdir("msg");
        setenv("QORSMSGPATH", msgDir_.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("QORSDETAILPATH");
        unsetenv("QORSMSGPATH");
        QormsgTest::TearDown();
    }

    // A text of the type whose file block names a new file holding body,
    // where the receiver keeps the file that came with a text.
    std::string FileText(const std::string& type, const std::string& body)
    {
        // The counter is raised before use, giving in1.mbd, in2.mbd and so on. A test can thus
        // hold several messages at once without one body file overwriting another.
        std::string path = msgDir_ + "/in" + std::to_string(++files_) + ".mbd";
        WriteFile(path, body);
        return WholeText(SampleHeader(type), "{F:" + path + "}");
    }

    // The files of a folder, by count.
    int FilesIn(const std::string& dir)
    {
        // ls -A leaves out "." and ".." but lists hidden names, so a leftover temporary file with
        // a leading dot is counted too. An empty folder gives 0.
        int n = 0;
        std::unique_ptr<FILE, int (*)(FILE*)> p(popen(("ls -A " + dir).c_str(), "r"), pclose);
        char line[512];
        while (fgets(line, sizeof line, p.get()) != nullptr)
            ++n;
        return n;
    }

    std::string detailDir_;
    std::string msgDir_;
    int files_ = 0;
};

// ---- record layouts ---------------------------------------------------------

struct LayoutRow {
    const char* record;
    const char* field;
    // Offsets count bytes from 0, and in the rows below the fields of a record follow one another
    // without gaps: in 205, szClsBankNO starts at 32 with 14 bytes, so szClsBankName starts at 46.
    // A changed width therefore moves the later offsets and the record width given in the
    // CheckLayout calls.
    int offset;
    int width;
};

// The documented layouts, record by record.
const LayoutRow kLayouts[] = {
    {"205", "szAccount", 0, 32}, {"205", "szClsBankNO", 32, 14}, {"205", "szClsBankName", 46, 60},
    {"205", "szBankCode", 106, 14}, {"205", "szOpenBankName", 120, 60}, {"205", "szAccName", 180, 60},
    {"205", "szAccType", 240, 1}, {"205", "szIndSort", 241, 2}, {"205", "szAccStatus", 243, 2},
    {"205", "szChangeStyle", 245, 1},
    {"215", "szAccount", 0, 35}, {"215", "szClsBankNO", 35, 14}, {"215", "szClsBankName", 49, 60},
    {"215", "szBankCode", 109, 14}, {"215", "szOpenBankName", 123, 60}, {"215", "szAccName", 183, 60},
    {"215", "szAccType", 243, 1}, {"215", "szAccKind", 244, 2}, {"215", "szIndSort", 246, 2},
    {"215", "szAccStatus", 248, 2}, {"215", "szChangeStyle", 250, 1},
    {"614", "szSerNo", 0, 8}, {"614", "szQORCode", 8, 3}, {"614", "szSubDate", 11, 8},
    {"614", "szSendCode", 19, 14}, {"614", "szSendAgency", 33, 14}, {"614", "szPayerAcc", 47, 32},
    {"614", "szPayerName", 79, 60}, {"614", "szSendSeqNo", 139, 32}, {"614", "szRecvCode", 171, 14},
    {"614", "szRecvAgency", 185, 14}, {"614", "szRecvOpenBankName", 199, 60},
    {"614", "szRecvAcc", 259, 32}, {"614", "szRecvName", 291, 60}, {"614", "szRecvSeqNo", 351, 32},
    {"614", "szAmount", 383, 15}, {"614", "szOperType", 398, 2}, {"614", "szWarrantType", 400, 2},
    {"614", "szWarrantDate", 402, 8}, {"614", "szWarrantNo", 410, 32}, {"614", "szContent", 442, 128},
    {"614", "cPurpose", 570, 1},
    {"514", "szSerNo", 0, 8}, {"514", "szQORCode", 8, 3}, {"514", "szSubDate", 11, 8},
    {"514", "szSendCode", 19, 14}, {"514", "szSendAgency", 33, 35}, {"514", "szPayerAcc", 68, 35},
    {"514", "szPayerName", 103, 140}, {"514", "szSendSeqNo", 243, 32}, {"514", "szRecvCode", 275, 14},
    {"514", "szRecvAgency", 289, 35}, {"514", "szRecvOpenBankName", 324, 140},
    {"514", "szRecvAcc", 464, 35}, {"514", "szRecvName", 499, 140}, {"514", "szRecvSeqNo", 639, 32},
    {"514", "szAmount", 671, 15}, {"514", "szOperType", 686, 2}, {"514", "szWarrantType", 688, 2},
    {"514", "szWarrantDate", 690, 8}, {"514", "szWarrantNo", 698, 32}, {"514", "szContent", 730, 135},
    {"514", "szBankContent", 865, 210}, {"514", "cPurpose", 1075, 1},
    {"305", "szAccount", 0, 32}, {"305", "szBankCode", 32, 14}, {"305", "szRstCode", 46, 1},
    {"305", "szFailReason", 47, 60},
    {"315", "szAccount", 0, 35}, {"315", "szBankCode", 35, 14}, {"315", "szRstCode", 49, 1},
    {"315", "szFailReason", 50, 60},
    {"542", "szDetNo", 0, 8}, {"542", "szMflow", 8, 4}, {"542", "szQorcode", 12, 3},
};

// Each field of a table filled with its own letter (char fields with it
// too), written by the engine: the line must carry the letter exactly over
// the documented span, and every documented field must be in the table.
template <class R, size_t N>
void CheckLayout(const char* record, const FixedField<R> (&table)[N], int width)
{
    // Names the record in a failure message, since the same checks run for several tables.
    SCOPED_TRACE(record);
    R rec;
    // The longest table has 22 fields, so the letters run from A to V and stay distinct. A value
    // has the full width of its field, so alignment and padding cannot hide a wrong offset. Of the
    // two member pointers, pChr is tested first and pStr is used when it is null.
    for (size_t i = 0; i < N; ++i) {
        char c = static_cast<char>('A' + i);
        if (table[i].pChr != nullptr)
            rec.*table[i].pChr = c;
        else
            rec.*table[i].pStr = CString(c, table[i].nWidth);
    }
    // The line starts as NUL bytes, so a byte in a documented span that the engine does not write
    // differs from the expected letter.
    std::string line(static_cast<size_t>(width), '\0');
    EXPECT_EQ(FixedWidth(table), width);
    FixedWriteLine(table, rec, &line[0]);
    size_t nDocumented = 0;
    for (const LayoutRow& row : kLayouts) {
        if (std::string(row.record) != record)
            continue;
        ++nDocumented;
        size_t i = 0;
        while (i < N && std::string(table[i].szName) != row.field)
            ++i;
        // Must end the function here: with i equal to N the next checks would read past the table.
        ASSERT_LT(i, N) << row.field;
        EXPECT_EQ(table[i].nOffset, row.offset) << row.field;
        EXPECT_EQ(table[i].nWidth, row.width) << row.field;
        EXPECT_EQ(line.substr(row.offset, row.width),
                  std::string(row.width, static_cast<char>('A' + i)))
            << row.field;
    }
    // The loop above shows that the documented fields are in the table; equal counts then show
    // that the table has no further field that the layout does not mention.
    EXPECT_EQ(nDocumented, N);
}

TEST(DetailLayouts, EveryRecordTableMatchesItsDocumentedLayout)
{
    CheckLayout("205", CQOR205::kRecordMap, 246);
    CheckLayout("215", CQOR215::kRecordMap, 251);
    CheckLayout("614", CQOR614::kRecordMap, 571);
    CheckLayout("514", CQOR514::kRecordMap, 1076);
    CheckLayout("305", CQOR305::kRecordMap, 107);
    CheckLayout("315", CQOR315::kRecordMap, 110);
    // The two 542 tables share one documented layout. They differ in how a short value is aligned
    // within its field, which CheckLayout cannot show because it fills the fields completely.
    CheckLayout("542", CQOR542::kRecordMap, 15);
    CheckLayout("542", CQOR542::kTextMap, 15);
    // kKind carries the record width as a value of its own, apart from the field table. These
    // checks hold the two together for one upload and one download type.
    EXPECT_EQ(CQOR205::kKind.nWidth, 246);
    EXPECT_EQ(CQOR514::kKind.nWidth, 1076);
}

TEST(DetailLayouts, CutsNeverSplitADoubleByteCharacter)
{
    // Widths count bytes, and a Chinese character takes two. In "ab张三" at width 5, "ab" and 张 use
    // four bytes; 三 would need two more and has one, so a blank takes that place. At width 1
    // nothing of 张 fits and the field is one blank.
    struct Case {
        std::string value;
        int width;
        FixedAlign align;
        std::string field;
    } cases[] = {
        {"abc", 5, FIX_LEFT, "abc  "},
        {"abcdefg", 5, FIX_LEFT, "abcde"},
        {"ab张三", 5, FIX_LEFT, "ab张 "},   // the half of 三 stays blank
        {"张三李", 5, FIX_LEFT, "张三 "},
        {"7", 8, FIX_ZERO, "00000007"},
        {"01", 4, FIX_RIGHT, "  01"},
        {"12345", 4, FIX_RIGHT, "1234"},
        {"", 1, FIX_LEFT, " "},
        {"张", 1, FIX_LEFT, " "},
    };
    for (const Case& c : cases) {
        std::string field(static_cast<size_t>(c.width), ' ');
        // Put receives the value with its length and a buffer of exactly the field width, without
        // room for a terminator. A value that is too long loses its tail even when right-aligned:
        // "12345" in four bytes becomes "1234", not "2345".
        fixedrec::Put(&field[0], c.width, c.value.data(), static_cast<int>(c.value.size()), c.align);
        EXPECT_EQ(field, c.field) << c.value;
    }
}

// ---- detail-file classes: read and written back byte for byte --------------

// Reads every record of a read-mode object.
template <class T, class R> std::vector<R> Records(T& msg, int* pLast = nullptr)
{
    // The walk stops at the first code other than 0. Code 2 is the regular end and 1 an error, so
    // a caller that must tell them apart passes pLast. R does not appear among the parameters and
    // has to be named in the call.
    std::vector<R> out;
    R rec;
    int nRet;
    while ((nRet = msg.GetNextDetail(rec)) == 0)
        out.push_back(rec);
    if (pLast != nullptr)
        *pLast = nRet;
    return out;
}

// Builds a new body file from a read object's head and records; returns the
// new body file's content.
template <class T, class R> std::string Rebuild(T& in, std::vector<R> recs)
{
    // The argument 1 selects build mode, without which ReadForBuildMsg refuses. The records come
    // in as a copy because AppendDetail may change the record it is given.
    T out(1);
    out.m_strQORCode = in.m_strQORCode;
    out.m_cSubSysID = 'B';
    out.m_strScrAddr = in.m_strScrAddr;
    out.m_strDstAddr = in.m_strDstAddr;
    out.m_strMsgID = in.m_strMsgID;
    out.m_strWorkDateH = in.m_strWorkDateH;
    out.m_strSendTime = in.m_strSendTime;
    // The body's head fields are copied through the class's own kHead table, either as text or as
    // a single character. One template thus serves classes with different heads, and a field added
    // to a table is carried along without a change here.
    for (size_t i = 0; i < std::size(T::kHead); ++i) {
        if (T::kHead[i].pStr != nullptr)
            out.*T::kHead[i].pStr = in.*T::kHead[i].pStr;
        else
            out.*T::kHead[i].pChr = in.*T::kHead[i].pChr;
    }
    // Opens the work file that AppendDetail writes to, so it has to come before the first record.
    EXPECT_EQ(out.ReadForBuildMsg(), 0);
    for (R& r : recs)
        EXPECT_EQ(out.AppendDetail(r), 0);
    CString path;
    EXPECT_EQ(out.GetBodyFilePath(path), 1);  // no body file while building
    // Writing the text is what makes the body file and ends build mode, so the path is available
    // from here on.
    std::string text = Write(out);
    EXPECT_EQ(out.GetBodyFilePath(path), 0);
    // The message header takes 142 bytes, so the body block starts at index 142. The 4 added to
    // the path length are "{F:" with three bytes and "}" with one.
    EXPECT_EQ(text.substr(142, path.GetLength() + 4), "{F:" + std::string(path) + "}");
    return ReadFile(std::string(path));
}

template <class T, class R> void RoundTrip(DetailFileTest& t, const std::string& type,
                                           const std::string& body, const std::string& text)
{
    // Checks two ways back: the object that was read gives its own text again, and a second object
    // built from its head and records gives the same body file. The first reuses the existing body
    // file, so a fault in the record writer would show only in the second.
    SCOPED_TRACE(type);
    std::unique_ptr<T> msg = ParseAs<T>(text);
    ASSERT_NE(msg, nullptr);
    ASSERT_EQ(msg->m_nStatus, 0) << msg->m_strErrMsg;
    int nLast = 0;
    std::vector<R> recs = Records<T, R>(*msg, &nLast);
    // The samples used here have two records, and the fetch after the last one must report the
    // regular end, not an error.
    EXPECT_EQ(nLast, 2);
    EXPECT_EQ(recs.size(), 2u);
    // The text written back names the same body file.
    EXPECT_EQ(Write(*msg), text);
    EXPECT_EQ((Rebuild<T, R>(*msg, recs)), body);
}

TEST_F(DetailFileTest, EachTypeReadAndWrittenBackByteForByte)
{
    // The class cannot be chosen at run time by a template, hence the branches. A sample of
    // another type, such as the 542 one, matches no branch and is passed over; CodeListBodyFile
    // uses that one.
    for (const BodySample& s : BodySamples()) {
        const std::string text = FileText(s.type, s.body);
        const std::string type = s.type;
        if (type == "205")
            RoundTrip<CQOR205, SDetail205USE>(*this, type, s.body, text);
        else if (type == "215")
            RoundTrip<CQOR215, SDetail215USE>(*this, type, s.body, text);
        else if (type == "614")
            RoundTrip<CQOR614, SDetail614USE>(*this, type, s.body, text);
        else if (type == "514")
            RoundTrip<CQOR514, SDetail514USE>(*this, type, s.body, text);
    }
}

TEST_F(DetailFileTest, UploadRecordsAreTrimmedAndTheNameUnescaped)
{
    // The name on the line is escaped because ":", "{" and "%" would otherwise be taken for marks:
    // %3A is a colon, %7B an opening brace and %25 the percent sign itself. The record below must
    // hold "a:b{c%".
    std::string line = Line205("6222000011112222", "10000001", "a%3Ab%7Bc%25", "1", "01", "0");
    auto msg = ParseAs<CQOR205>(FileText("205", UploadBody("1", {line})));
    ASSERT_NE(msg, nullptr);
    ASSERT_EQ(msg->m_nStatus, 0) << msg->m_strErrMsg;
    EXPECT_STREQ(msg->m_strSeqNO, "00000000000000000000000000000123");
    EXPECT_STREQ(msg->m_strSendBankCode, "10000001");  // trimmed
    EXPECT_STREQ(msg->m_strDetailCount, "1");
    // -1 stands for a body named by a {F:...} block; a body inside the text gives 0, as in the
    // inline test further down.
    EXPECT_EQ(msg->IsBodyInFile(), -1);
    SDetail205USE r;
    ASSERT_EQ(msg->GetNextDetail(r), 0);
    EXPECT_STREQ(r.strAccount, "6222000011112222");
    // An exception to the trimming: this field keeps its 14 bytes, eight digits and six blanks,
    // while the account and the names lose their padding. Code that compares it with a trimmed
    // bank number has to allow for that.
    EXPECT_STREQ(r.strClsBankNO, "10000001      ");  // full width
    EXPECT_STREQ(r.strClsBankName, "工商银行上海分行");
    EXPECT_STREQ(r.strAccName, "a:b{c%");
    EXPECT_STREQ(r.strAccType, "1");
    EXPECT_STREQ(r.strIndSort, "01");
    EXPECT_STREQ(r.strChangeStyle, "0");
    // The end is reported once as 2. A caller that goes on fetching gets 1 and an error text, so a
    // loop has to stop at 2.
    EXPECT_EQ(msg->GetNextDetail(r), 2);
    EXPECT_EQ(msg->GetNextDetail(r), 1);  // after the end
    EXPECT_EQ(Reason(*msg), "205从报文体文件读明细错!");
    // DetailStart returns to the first record.
    EXPECT_EQ(msg->DetailStart(), 0);
    EXPECT_EQ(msg->GetNextDetail(r), 0);
    EXPECT_STREQ(r.strAccount, "6222000011112222");
}

TEST_F(DetailFileTest, DownloadRecordsKeepTheirFullWidth)
{
    // Index 3 is the 514 sample, so the order of BodySamples matters to this test.
    auto msg = ParseAs<CQOR514>(FileText("514", BodySamples()[3].body));
    ASSERT_NE(msg, nullptr);
    ASSERT_EQ(msg->m_nStatus, 0) << msg->m_strErrMsg;
    // Unlike the upload classes, a download keeps the blanks in its head and in its records; the
    // checks below expect fields of 140 and 210 bytes in full.
    EXPECT_STREQ(msg->m_strRecvBnkCode, "10000001      ");
    EXPECT_EQ(msg->m_cCheckFlag, '1');
    EXPECT_STREQ(msg->m_strRstSpec, "明细下载成功");
    SDetail514USE r;
    ASSERT_EQ(msg->GetNextDetail(r), 0);
    EXPECT_EQ(std::string(r.strPayerName), Pad("境外某某公司", 140));
    EXPECT_EQ(std::string(r.strBankContent), Pad("银行附言", 210));
    EXPECT_STREQ(r.strAmount, "000000000012345");
    EXPECT_EQ(r.cPurpose, '1');
}

// ---- edges of the body-file reader -------------------------------------------

TEST_F(DetailFileTest, HeadAndCountRefusals)
{
    // The type in these fields is "2", with blanks in the status field, so the lines are plain
    // valid records; what a case tests lies in the head or the count around them.
    const std::string l205 = Line205("6222000011112222", "10000001", "张三", "2", "  ", "0");
    const std::string l215 = Line215("6222000011112222", "10000001", "张三", "2", "41", "  ", "0");
    const std::string l614 = Line614(1, "001", "张三", '0');
    // "{2::XYZ:" has 8 bytes, with the filler 208. The case that uses it adds 60 more, so :DET:
    // starts at byte 268, beyond the stretch in which a download head is searched for it.
    const std::string farHead = "{2::XYZ:" + std::string(200, 'x');
    struct Case {
        const char* name;
        // The type decides how strict the count check is. An upload compares DTN with the length
        // of the file: 3 over two lines, one byte after the brace, or records of 246 bytes where
        // 251 are due all give the same refusal. A download with DTN 5 over two lines is accepted,
        // and its walk ends where the lines end.
        const char* type;
        // In the upload cases for :DET:, the head before the filler has 52 bytes. With 160 more
        // the tag starts at 212 and is not found; with 100 more it starts at 152 and is. The bank
        // number must fill 14 bytes, so 13 digits and a blank pass while 13 digits alone do not.
        // The malformed date is refused for 614 but accepted for 205.
        std::string body;
        std::string reason;  // empty: accepted
    } cases[] = {
        {"empty list", "205", UploadBody("0", {}), ""},
        {"empty list", "614", DownloadBody("0", {}), ""},
        {"DTN above the lines", "205", UploadBody("3", {l205, l205}), "205报文明细条数与明细不符合"},
        {"DTN above the lines", "614", DownloadBody("5", {l614, l614}), ""},
        {"byte after }", "205", UploadBody("1", {l205}) + "\n", "205报文明细条数与明细不符合"},
        {"205 lines read as 215", "215", UploadBody("1", {l205}), "215报文明细条数与明细不符合"},
        {"215 lines read as 205", "205", UploadBody("1", {l215}), "205报文明细条数与明细不符合"},
        {":DET: beyond 200", "205",
         "{2::CLZ:1:WD0:20240305:SBN:10000001      :DTN:0:XYZ:" + std::string(160, 'x') + ":DET:}",
         "205批量报文体没有明细项或者格式错误(not found :DET:)"},
        {":DET: within 200", "205",
         "{2::CLZ:1:WD0:20240305:SBN:10000001      :DTN:0:XYZ:" + std::string(100, 'x') + ":DET:}", ""},
        {":DET: beyond 250", "614", farHead + std::string(60, 'x') + ":DET:}",
         "614批量报文体没有明细项或者格式错误(not found :DET:)"},
        {"no tag block", "205", "CLZ:1:DET:}", "205取得报文体前的tag项出错"},
        {"DTN of five digits", "205",
         "{2::CLZ:1:WD0:20240305:SBN:10000001      :DTN:00000:DET:}", "205报文取明细条数出错"},
        {"SBN of 13 and a blank", "205", "{2::CLZ:1:WD0:20240305:SBN:1000000100000 :DTN:0:DET:}", ""},
        {"SBN of 13", "205", "{2::CLZ:1:WD0:20240305:SBN:1000000100000:DTN:0:DET:}",
         "205报文取发起行行号出错"},
        {"WD0 no date", "205", "{2::CLZ:1:WD0:2024XX05:SBN:10000001      :DTN:0:DET:}", ""},
        {"WD0 no date", "614",
         "{2::CCD:20240305:CID:1:WD0:2024XX05:RBN:10000001      :CFL: :C42:0000:DTN:0:DET:}",
         "614报文取工作日出错"},
        {"no CLZ", "215", "{2::WD0:20240305:SBN:10000001      :DTN:0:DET:}", "215报文取交易流水出错"},
        {"no 72A, blank CFL", "514",
         "{2::CCD:20240305:CID:1:WD0:20240305:RBN:10000001      :CFL: :C42:0000:DTN:0:DET:}", ""},
        {"CID not digits", "514",
         "{2::CCD:20240305:CID:A1:WD0:20240305:RBN:10000001      :CFL: :C42:0000:DTN:0:DET:}",
         "514报文取中心流水出错"},
        {"72A of 129", "614",
         "{2::CCD:20240305:CID:1:WD0:20240305:RBN:10000001      :CFL:1:C42:0000:72A:" +
             std::string(129, 'x') + ":DTN:0:DET:}",
         "614报文取返回说明出错"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.name);
        // The base class is enough here, since only the status and the error text are looked at; a
        // refused text still gives an object that carries its reason.
        auto msg = ParseAs<CBaseQOR>(FileText(c.type, c.body));
        ASSERT_NE(msg, nullptr);
        if (c.reason.empty()) {
            EXPECT_EQ(msg->m_nStatus, 0) << msg->m_strErrMsg;
        } else {
            EXPECT_EQ(Reason(*msg), c.reason);
        }
    }
}

TEST_F(DetailFileTest, WalkEndsAtTheClosingBrace)
{
    const std::string l614 = Line614(1, "001", "张三", '0');
    // DTN says 5, two lines: the third fetch finds "}".
    auto msg = ParseAs<CQOR614>(FileText("614", DownloadBody("5", {l614, l614})));
    ASSERT_NE(msg, nullptr);
    int nLast = 0;
    EXPECT_EQ((Records<CQOR614, SDetail614USE>(*msg, &nLast).size()), 2u);
    EXPECT_EQ(nLast, 2);
    // A byte after "}": the last fetch reads two bytes.
    msg = ParseAs<CQOR614>(FileText("614", DownloadBody("1", {l614}) + "\n"));
    ASSERT_NE(msg, nullptr);
    // The extra byte does not hurt when the text is read, because a download does not compare its
    // count with the file length. It shows only in the walk, which then ends with 1 instead of 2
    // after the good record.
    ASSERT_EQ(msg->m_nStatus, 0);
    EXPECT_EQ((Records<CQOR614, SDetail614USE>(*msg, &nLast).size()), 1u);
    EXPECT_EQ(nLast, 1);
    EXPECT_EQ(Reason(*msg), "614:从报文体文件读明细错");
    // An empty 205 list: the first fetch gives 2.
    auto up = ParseAs<CQOR205>(FileText("205", UploadBody("0", {})));
    ASSERT_NE(up, nullptr);
    SDetail205USE r;
    EXPECT_EQ(up->GetNextDetail(r), 2);
}

// A text's detail file is opened once and judged as it was opened: a link
// at its path (even one to a file of the message folder) or a FIFO (refused
// at once) is not read; the file itself is.
TEST_F(DetailFileTest, DetailFileOfATextIsReadOnlyAsARegularFileOfItsFolder)
{
    // The one record is enough to show at the end that the regular file was really opened and
    // read.
    const std::string line = Line205("6222000011112222", "10000001", "张三", "2", "  ", "0");
    const std::string text = FileText("205", UploadBody("1", {line}));
    // open is the index just after "{F:", and the path runs from there to the closing brace.
    // Position and length are used again below to put another path in the same place.
    const size_t open = text.find("{F:") + 3;
    const std::string path = text.substr(open, text.find('}', open) - open);
    // The link points to the very body file that is accepted further down, so its refusal can come
    // only from its being a link. The FIFO has no writer, and a plain blocking open for reading
    // would wait for one.
    ASSERT_EQ(symlink(path.c_str(), (msgDir_ + "/link.mbd").c_str()), 0);
    ASSERT_EQ(mkfifo((msgDir_ + "/fifo.mbd").c_str(), 0600), 0);
    // A build whose open waits on the FIFO ends here, not at the suite's limit.
    alarm(60);
    for (const char* name : {"link.mbd", "fifo.mbd"}) {
        // A fresh copy for each name: open and path.size() describe the original text and would no
        // longer fit after a replacement.
        std::string t = text;
        t.replace(open, path.size(), msgDir_ + "/" + name);
        auto msg = ParseAs<CQOR205>(t);
        ASSERT_NE(msg, nullptr) << name;
        EXPECT_EQ(Reason(*msg), "205打开报文体文件失败") << name;
    }
    // The pending alarm is cancelled, as its signal would otherwise end the whole test program
    // later on.
    alarm(0);
    auto msg = ParseAs<CQOR205>(text);
    ASSERT_NE(msg, nullptr);
    ASSERT_EQ(msg->m_nStatus, 0) << msg->m_strErrMsg;
    SDetail205USE r;
    ASSERT_EQ(msg->GetNextDetail(r), 0);
    EXPECT_STREQ(r.strAccName, "张三");
    // Written out whole, the file is opened again and judged again: swapped
    // for a link to a file elsewhere, it is not copied.
    CString out;
    EXPECT_EQ(msg->MsgToFile(out), 0) << msg->m_strErrMsg;
    // The file elsewhere has the same content as the original, so a difference in content cannot
    // be the reason for the refusal below.
    WriteFile(work_.file("elsewhere.mbd"), UploadBody("1", {line}));
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(symlink(work_.file("elsewhere.mbd").c_str(), path.c_str()), 0);
    // The first call left the name of its output in out. Emptied, the second call starts under the
    // same conditions as the first.
    out = "";
    EXPECT_EQ(msg->MsgToFile(out), 1);
    EXPECT_EQ(Reason(*msg), "205报文:打开报文体文件失败");
}

TEST_F(DetailFileTest, InlineBodyIsCopiedForUploadsAndRefusedForReplies)
{
    const std::string line = Line205("6222000011112222", "10000001", "张三", "2", "  ", "0");
    auto msg = ParseAs<CQOR205>(WholeText(SampleHeader("205"), UploadBody("1", {line})));
    ASSERT_NE(msg, nullptr);
    ASSERT_EQ(msg->m_nStatus, 0) << msg->m_strErrMsg;
    EXPECT_EQ(msg->IsBodyInFile(), 0);
    // A body inside the text is first copied to a file in the detail folder, and the records are
    // then fetched from there, so the walk works as it does for a body in a file.
    EXPECT_EQ(FilesIn(detailDir_), 1);  // the work file stays
    SDetail205USE r;
    ASSERT_EQ(msg->GetNextDetail(r), 0);
    EXPECT_STREQ(r.strAccName, "张三");
    EXPECT_EQ(msg->GetNextDetail(r), 2);

    // A reply takes its body only from a file, even when the list is empty and there would be no
    // record to copy.
    auto reply = ParseAs<CQOR614>(WholeText(SampleHeader("614"), DownloadBody("0", {})));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(Reason(*reply), "614批量报文只支持报文体在文件中的方式");

    // Here the text names a file that does not exist; this gives a reason of its own, apart from
    // the one for a file that cannot be opened.
    auto missing = ParseAs<CQOR215>(WholeText(SampleHeader("215"), "{F:" + work_.file("nothing") + "}"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(Reason(*missing), "215批量报文报文体文件不存在");
}

// ---- edges of the body-file writer -------------------------------------------

TEST_F(DetailFileTest, DownloadRecordsLoseTheirMarksInTheCallersRecord)
{
    CQOR614 msg(1);
    ASSERT_EQ(msg.ReadForBuildMsg(), 0);
    SDetail614USE r;
    // Colon and braces mark tags and blocks, so in the name and the content they are replaced by
    // "?". The warrant number below holds the same characters and is left alone.
    r.strPayerName = "a:b{c}d";
    r.strWarrantNo = "x:{}";
    // A double-byte character whose second byte is '{' keeps it.
    r.strContent = std::string("\xB0{:").c_str();
    // The record is passed by reference and is changed in place, so a caller that needs the
    // original text must keep a copy.
    ASSERT_EQ(msg.AppendDetail(r), 0);
    EXPECT_STREQ(r.strPayerName, "a?b?c?d");
    EXPECT_STREQ(r.strWarrantNo, "x:{}");
    EXPECT_EQ(std::string(r.strContent), "\xB0{?");

    // Without the argument 1 the object is in read mode. Appending fails for want of an open work
    // file, and the call that would open one refuses too, with a different reason.
    CQOR614 read;  // not built
    EXPECT_EQ(read.AppendDetail(r), 1);
    EXPECT_EQ(Reason(read), "614:报文体文件没有打开");
    EXPECT_EQ(read.ReadForBuildMsg(), 1);
    EXPECT_EQ(Reason(read), "614:本类未用组包方式初始化");
}

TEST_F(DetailFileTest, ReplyHeadTakesValuesWhenTheBodyIsMade)
{
    CQOR614 msg(1);
    msg.m_strQORCode = "614";
    msg.m_strMsgID = "MSG00000000000000001";
    ASSERT_EQ(msg.ReadForBuildMsg(), 0);
    SDetail614USE r;
    r.strAmount = "1234567890123456";  // 16 digits: cut to 15
    ASSERT_EQ(msg.AppendDetail(r), 0);
    // Set after the records: taken when the body file is made.
    msg.m_strFescHandleDate = "20240305";
    msg.m_strFescSeqNO = "1";
    msg.m_strWorkDateB = "20240304";
    msg.m_strRecvBnkCode = "10000001";
    // The check flag is left unset and must appear as one blank after CFL. The result code is
    // taken as it stands.
    msg.m_strRstCode = "1099";
    // 127 ASCII bytes, then a double-byte character across byte 128.
    msg.m_strRstSpec = (std::string(127, 'x') + "张" + std::string(70, 'y')).c_str();
    // The count is written as it was set, not counted from the records: one record was appended,
    // yet the head must say DTN:0.
    msg.m_strTotalCount = "0";
    Write(msg);
    CString path;
    ASSERT_EQ(msg.GetBodyFilePath(path), 0);
    const std::string body = ReadFile(std::string(path));
    // The bank code is filled up to 14 bytes with blanks. The result text has a limit of 128
    // bytes; byte 128 would be the first half of 张, so the whole character and what follows are
    // dropped and 127 bytes remain.
    EXPECT_EQ(body.substr(0, body.find(":DET:")),
              "{2::CCD:20240305:CID:1:WD0:20240304:RBN:10000001      :CFL: :C42:1099:72A:" +
                  std::string(127, 'x') + ":DTN:0");
    // The records start 5 bytes after the start of ":DET:", and szAmount is at offset 383 of the
    // 614 record with 15 bytes. The 16-digit amount has lost its last digit.
    EXPECT_EQ(body.substr(body.find(":DET:") + 5 + 383, 15), "123456789012345");
    EXPECT_EQ(FilesIn(detailDir_), 0);  // the work file is gone

    // Empty result text: no 72A.
    CQOR514 empty(1);
    ASSERT_EQ(empty.ReadForBuildMsg(), 0);
    empty.m_strRstCode = "0000";
    Write(empty);
    // GetBodyFilePath fills path anew, so the file read next is that of the second object.
    ASSERT_EQ(empty.GetBodyFilePath(path), 0);
    EXPECT_EQ(ReadFile(std::string(path)).find(":72A:"), std::string::npos);
}

TEST_F(DetailFileTest, ToStringFlagsAndRepeats)
{
    CQOR205 msg(1);
    msg.m_strQORCode = "205";
    ASSERT_EQ(msg.ReadForBuildMsg(), 0);
    CString text;
    // With flag 1 the call fails before a body file is made, and the object can still be written
    // normally afterwards.
    EXPECT_EQ(msg.ToString(text, 1), 1);
    EXPECT_EQ(FilesIn(bodyDir_), 0);
    const std::string first = Write(msg);
    // After the first text the object has its body file. A repeated call must name that one again
    // and not build a second, or the texts would differ and files pile up.
    const std::string second = Write(msg);  // the same body file again
    EXPECT_EQ(first, second);
    EXPECT_EQ(FilesIn(bodyDir_), 1);
    CString strOut;
    // An empty name lets the call choose the output path and return it in strOut.
    EXPECT_EQ(msg.MsgToFile(strOut), 0);
    const std::string whole = ReadFile(std::string(strOut));
    // In the whole-message form the body stands in place of the {F:...} block, between the 142
    // bytes of header and the 36 bytes at the end. The unset head fields are written empty, except
    // the bank code, which keeps its 14 blanks.
    EXPECT_EQ(whole, first.substr(0, 142) + "{2::CLZ::WD0::SBN:              :DTN::DET:}" +
                         first.substr(first.size() - 36));
}

TEST_F(DetailFileTest, FailedBodyFileLeavesNothingAndStaysInBuildMode)
{
    CQOR205 msg(1);
    ASSERT_EQ(msg.ReadForBuildMsg(), 0);
    // A path below a regular file cannot be created by any user. Taking away write permission
    // would not do, as root is not bound by it.
    const std::string blocker = work_.file("blocker");
    WriteFile(blocker, "");
    setenv("QORSBODYPATH", (blocker + "/sub").c_str(), 1);  // cannot be a folder
    int nRet = 0;
    Write(msg, &nRet);
    EXPECT_EQ(nRet, 1);
    EXPECT_EQ(Reason(msg), "205报文:生成报文体文件失败0");
    CString path;
    // The failed try must not end build mode. The same object is written again below with a usable
    // folder and has to succeed, leaving exactly one body file.
    EXPECT_EQ(msg.GetBodyFilePath(path), 1);
    setenv("QORSBODYPATH", bodyDir_.c_str(), 1);
    Write(msg);
    EXPECT_EQ(msg.GetBodyFilePath(path), 0);
    EXPECT_EQ(FilesIn(bodyDir_), 1);
}

// The body file cannot be made from a work file that is not there: the new
// body file is removed again and the object stays in build mode.
TEST_F(DetailFileTest, MissingWorkFileLeavesNoBodyFile)
{
    // Two ways to lack a work file, with two reasons: never has not opened one, while the one of
    // lost is deleted under it after it was opened.
    CQOR205 never(1);  // no ReadForBuildMsg
    int nRet = 0;
    Write(never, &nRet);
    EXPECT_EQ(nRet, 1);
    EXPECT_EQ(Reason(never), "205报文:明细文件不存在");
    EXPECT_EQ(FilesIn(bodyDir_), 0);

    CQOR614 lost(1);
    ASSERT_EQ(lost.ReadForBuildMsg(), 0);
    ASSERT_EQ(FilesIn(detailDir_), 1);
    // On POSIX systems the open handle outlives the deleted name. The failure expected below shows
    // that building the body needs the file to be there by name.
    ASSERT_EQ(system(("rm " + detailDir_ + "/*").c_str()), 0);
    Write(lost, &nRet);
    EXPECT_EQ(nRet, 1);
    EXPECT_EQ(Reason(lost), "614报文:打开明细文件失败");
    EXPECT_EQ(FilesIn(bodyDir_), 0);
    CString path;
    EXPECT_EQ(lost.GetBodyFilePath(path), 1);
    // Still building: a new work file, and the next try succeeds.
    ASSERT_EQ(lost.ReadForBuildMsg(), 0);
    Write(lost);
    EXPECT_EQ(lost.GetBodyFilePath(path), 0);
    EXPECT_EQ(FilesIn(bodyDir_), 1);
}

// EndBuildMsg closes the work file; what was appended before goes into the
// body file, nothing can be appended after.
TEST_F(DetailFileTest, EndBuildMsgClosesTheWorkFileAndKeepsBuilding)
{
    // The record is taken from a parsed line instead of being filled by hand, so the body built
    // from it can be compared with the very line it came from.
    const std::string line = Line205("6222000011112222", "10000001", "张三", "2", "  ", "0");
    auto in = ParseAs<CQOR205>(FileText("205", UploadBody("1", {line})));
    ASSERT_NE(in, nullptr);
    SDetail205USE r;
    ASSERT_EQ(in->GetNextDetail(r), 0);

    CQOR205 msg(1);
    // The head values are those UploadBody puts into its text; the last check compares the whole
    // file, so they have to agree.
    msg.m_strSeqNO = "00000000000000000000000000000123";
    msg.m_strWorkDate = "20240305";
    msg.m_strSendBankCode = "10000001";
    msg.m_strDetailCount = "1";
    ASSERT_EQ(msg.ReadForBuildMsg(), 0);
    ASSERT_EQ(msg.AppendDetail(r), 0);
    EXPECT_EQ(msg.EndBuildMsg(), 0);
    // Closing the work file does not end build mode, it only ends the appending. The text can
    // still be written, and that is the step that makes the body file.
    EXPECT_EQ(msg.AppendDetail(r), 1);
    EXPECT_EQ(Reason(msg), "205报文体文件没有打开");
    CString path;
    EXPECT_EQ(msg.GetBodyFilePath(path), 1);  // still building
    Write(msg);
    ASSERT_EQ(msg.GetBodyFilePath(path), 0);
    EXPECT_EQ(ReadFile(std::string(path)), UploadBody("1", {line}));
}

// A read-mode object takes a body file by path; RemoveAttachFile closes and
// deletes the file it works on.
TEST_F(DetailFileTest, BodyFileByPathAndRemoved)
{
    const std::string line = Line205("6222000011112222", "10000001", "张三", "2", "  ", "0");
    const std::string file = work_.file("taken.mbd");
    WriteFile(file, UploadBody("1", {line}));

    CQOR205 building(1);
    // While building, the object makes its own body file, so a path from outside is refused.
    EXPECT_EQ(building.SetBodyFilePath(file.c_str()), 1);
    EXPECT_EQ(Reason(building), "205报文：添加明细时不能设置报文体路径");

    CQOR205 msg;
    const std::string missing = work_.file("missing.mbd");
    // The return code warns of the missing file but the path is stored nevertheless. A caller that
    // ignores the 1 meets the problem when the file is opened; another call with a good path
    // replaces it, as below.
    EXPECT_EQ(msg.SetBodyFilePath(missing.c_str()), 1);
    EXPECT_EQ(Reason(msg), "205报文：报文体文件[" + missing + "]不存在");
    CString path;
    ASSERT_EQ(msg.GetBodyFilePath(path), 0);
    EXPECT_EQ(std::string(path), missing);  // taken all the same

    ASSERT_EQ(msg.SetBodyFilePath(file.c_str()), 0);
    // Setting the path is followed by DetailStart, after which the head fields are filled and the
    // first record can be fetched.
    ASSERT_EQ(msg.DetailStart(), 0) << msg.m_strErrMsg;
    EXPECT_STREQ(msg.m_strDetailCount, "1");
    SDetail205USE r;
    ASSERT_EQ(msg.GetNextDetail(r), 0);
    EXPECT_STREQ(r.strAccName, "张三");

    msg.RemoveAttachFile();
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(msg.GetNextDetail(r), 1);  // no open file

    // A received 614 body file, and a body file the object made.
    auto reply = ParseAs<CQOR614>(FileText("614", DownloadBody("0", {})));
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->GetBodyFilePath(path), 0);
    // The path is copied while the object still holds the file, so the check after the removal
    // does not depend on what the object does with its path.
    const std::string received(path);
    ASSERT_TRUE(Exists(received));
    reply->RemoveAttachFile();
    EXPECT_FALSE(Exists(received));
    CQOR614 built(1);
    ASSERT_EQ(built.ReadForBuildMsg(), 0);
    Write(built);
    ASSERT_EQ(built.GetBodyFilePath(path), 0);
    ASSERT_TRUE(Exists(std::string(path)));
    // For an object that built its message, the file removed is the body file in the body folder.
    // The one it received, removed above, lay in the message folder.
    built.RemoveAttachFile();
    EXPECT_FALSE(Exists(std::string(path)));
    EXPECT_EQ(FilesIn(bodyDir_), 0);
}

// The detail-file classes have no tag-block body.
TEST_F(DetailFileTest, TagBlockBodyIsNotOffered)
{
    CQOR205 up;
    CQOR614 down;
    struct {
        CQORDetailFile* msg;
        const char* from;
        const char* to;
    } cases[] = {
        {&up, "205报文:没有实现该函数 BodyFromMsgBusData", "205报文:没有实现该函数 BodyToMsgBusData"},
        {&down, "614报文:没有实现该函数 BodyFromMsgBusData", "614报文:没有实现该函数 BodyToMsgBusData"},
    };
    for (const auto& c : cases) {
        QORBusinessData block("{2::CLZ:1}");
        // The status is put to 0 so that the 1 expected below is proven to come from the call.
        c.msg->m_nStatus = 0;
        EXPECT_EQ(c.msg->BodyFromMsgBusData(&block, 0), 1);
        EXPECT_EQ(Reason(*c.msg), c.from);
        EXPECT_EQ(c.msg->m_nStatus, 1);
        EXPECT_EQ(c.msg->BodyToMsgBusData(&block, 0), 1);
        EXPECT_EQ(Reason(*c.msg), c.to);
        // The refused write must leave the block as it was, with the one tag it was made from.
        EXPECT_EQ(block.GetTagCount(), 1);
        // Both functions give the same reason. Without emptying the text, the check after
        // BodyToString would pass on the message left by the call before.
        c.msg->m_strErrMsg.Empty();
        CString body("untouched");
        EXPECT_EQ(c.msg->BodyToString(body, 0), 1);
        EXPECT_EQ(Reason(*c.msg), c.to);
        EXPECT_STREQ(body, "untouched");
    }
}

// A whole-message file that cannot be written completely is removed; the
// write fails at the header, in the body and at the tail in turn (the
// process's file size limit stops it).
TEST_F(DetailFileTest, MsgToFileRemovesAnOutputItCannotWrite)
{
    const std::string line = Line205("6222000011112222", "10000001", "张三", "2", "  ", "0");
    CQOR205 msg(1);
    msg.m_strQORCode = "205";
    ASSERT_EQ(msg.ReadForBuildMsg(), 0);
    SDetail205USE r;
    // Forty records of 246 bytes are 9,840 bytes, so the body needs a second piece and the limit
    // in the second case falls into it.
    for (int i = 0; i < 40; ++i)  // a body of more than one 8,192-byte piece
        ASSERT_EQ(msg.AppendDetail(r), 0);
    Write(msg);
    CString body;
    ASSERT_EQ(msg.GetBodyFilePath(body), 0);
    const long bodyLen = static_cast<long>(ReadFile(std::string(body)).size());
    ASSERT_GT(bodyLen, 8192);

    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the file size limit raises SIGXFSZ, which by default kills the process. Ignored,
    // it lets the write fail with an error that MsgToFile can handle.
    sighandler_t oldSig = signal(SIGXFSZ, SIG_IGN);
    struct {
        // The limits are placed by the parts of the file. 100 is less than the 142 header bytes;
        // 142 + 8192 + 10 = 8344 stops ten bytes into the second piece; 142 + bodyLen leaves no
        // room for the tail; 36 more fit exactly and must succeed. Header and tail share one
        // reason text.
        long limit;
        const char* reason;
    } cases[] = {
        {100, "205报文:报文报文头到文件失败"},
        {142 + 8192 + 10, "205报文:写报文体道报文文件失败"},
        {142 + bodyLen, "205报文:报文报文头到文件失败"},
        {142 + bodyLen + 36, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        // A name of its own per limit, so that an output seen by Exists cannot stem from an
        // earlier case.
        const std::string out = work_.file("out" + std::to_string(c.limit) + ".msg");
        CString name(out.c_str());
        msg.m_strErrMsg.Empty();
        // Only the soft limit is lowered. The hard limit stays, because a process without
        // privileges could not raise it again.
        struct rlimit lim = {static_cast<rlim_t>(c.limit), old.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
        testing::internal::CaptureStderr();
        int nRet = msg.MsgToFile(name);
        testing::internal::GetCapturedStderr();
        // Taken back before the checks, since the limit applies to whatever file the process
        // writes, including a test log.
        setrlimit(RLIMIT_FSIZE, &old);
        if (*c.reason != '\0') {
            EXPECT_EQ(nRet, 1);
            EXPECT_EQ(Reason(msg), c.reason);
            EXPECT_FALSE(Exists(out));
        } else {
            EXPECT_EQ(nRet, 0) << msg.m_strErrMsg;
            EXPECT_EQ(static_cast<long>(ReadFile(out).size()), 142 + bodyLen + 36);
        }
    }
    signal(SIGXFSZ, oldSig);
}

// ---- 305 / 315 -----------------------------------------------------------------

TEST_F(DetailFileTest, TagTypesReadAndWrittenBackByteForByte)
{
    for (const TagSample& s : ServiceTagSamples()) {
        SCOPED_TRACE(s.type);
        const std::string text = WholeText(SampleHeader(s.type), s.body);
        auto msg = ParseAs<CBaseQOR>(text);
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->m_nStatus, 0) << msg->m_strErrMsg;
        EXPECT_EQ(Write(*msg), text);
    }
}

TEST_F(DetailFileTest, UploadReplyRecords)
{
    // Index 1 of the tag samples is the 315 one, with two failure records.
    auto msg = ParseAs<CQOR315>(WholeText(SampleHeader("315"), ServiceTagSamples()[1].body));
    ASSERT_NE(msg, nullptr);
    ASSERT_EQ(msg->m_lstDetail.size(), 2);
    // The list has a cursor: start sets it to the first record and get returns the one it stands
    // on.
    msg->m_lstDetail.start();
    SDetail315USE* r = msg->m_lstDetail.get();
    EXPECT_EQ(std::string(r->strAccount), Pad("FTE6222000099990000", 35));  // blanks kept
    EXPECT_EQ(std::string(r->strFailReason), Pad("账号与账号种类不匹配", 60));

    CQOR305 reply;
    reply.m_strSuccesCount = "0003";
    // The record is handed to AppendFailure by pointer and is not deleted or used again here.
    SDetail305USE* p = new SDetail305USE;
    p->strAccount = std::string(40, '6').c_str();
    p->strBankCode = "10000001";
    p->strRstCode = "1";
    // 59 ASCII bytes, then a double-byte character across byte 60.
    p->strFailReason = (std::string(59, 'r') + "张").c_str();
    reply.AppendFailure(p);
    QORBusinessData block;
    ASSERT_EQ(reply.BodyToMsgBusData(&block, 0), 0);
    CString dtm;
    block.GetTag("DTM", dtm, 0, 0, 0, 0);
    // One record has 32 + 14 + 1 + 60 = 107 bytes. The account of 40 digits is cut to 32, and of
    // the reason 59 bytes remain with a blank in place of the character that would have crossed
    // the end.
    EXPECT_EQ(std::string(dtm), std::string(32, '6') + Pad("10000001", 14) + "1" +
                                    std::string(59, 'r') + " ");
    EXPECT_STREQ(reply.m_strFailCount, "0001");
}

TEST_F(DetailFileTest, UploadReplyWithoutFailures)
{
    CQOR305 reply;
    reply.m_strSeqNO = "88";
    reply.m_strWorkDate = "20240305";
    reply.m_strRecvBankCode = "10000001";
    reply.m_strSrcSeqNO = "123";
    reply.m_strSrcSubDate = "20240305";
    reply.m_strSuccesCount = "0003";
    reply.m_strFailCount = "0009";  // rewritten from the list
    CString body;
    // Serial numbers are filled with zeros to 32 digits, the bank code with blanks to 14 bytes.
    // With no failures the count is 0000 and the DTM tag is left out altogether.
    ASSERT_EQ(reply.BodyToString(body, 0), 0);
    const std::string expect = "{2::CLZ:00000000000000000000000000000088:WD0:20240305"
                               ":RBN:10000001      :OLZ:00000000000000000000000000000123"
                               ":051:20240305:C42:0003:C43:0000}";
    EXPECT_EQ(std::string(body), expect);
    // Our reader takes that form.
    CQOR305 again;
    EXPECT_EQ(again.BodyFromString(expect.c_str(), 0), 0) << again.m_strErrMsg;
    EXPECT_EQ(again.m_lstDetail.size(), 0);

    struct Case {
        const char* name;
        // DTM must have exactly 107 bytes for each record counted in C43. One byte short is
        // refused, as is a DTM beside a count of zero, and a count of one without DTM is a missing
        // tag.
        std::string dtm;
        std::string c43;
        std::string reason;
    } cases[] = {
        {"one short", std::string(106, 'x'), "0001", "305报文解析明细出错"},
        {"exact", std::string(107, 'x'), "0001", ""},
        {"DTM with C43 zero", std::string(107, 'x'), "0000", "305报文解析明细出错"},
        {"no DTM with C43 one", "", "0001", "缺少TAG(DTM)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cuts the last five bytes, "0000}", off the expected text and puts the case's count, its
        // DTM if it has one, and the brace in their place.
        std::string text = expect.substr(0, expect.size() - 5) + c.c43 +
                           (c.dtm.empty() ? "" : ":DTM:" + c.dtm) + "}";
        CQOR305 r;
        r.m_strMsgID = "MSG00000000000000001";
        int nRet = r.BodyFromString(text.c_str(), 0);
        EXPECT_EQ(nRet, c.reason.empty() ? 0 : 1);
        if (!c.reason.empty()) {
            EXPECT_EQ(Reason(r), c.reason);
        }
    }
}

// ---- 541 / 542 -----------------------------------------------------------------

TEST_F(DetailFileTest, CodeListBodyFile)
{
    struct Case {
        const char* num;
        int records;
        std::string body;
    } cases[] = {
        {"0", 0, "{2::CLZ:00000000000000000000000000000088:WD0:20240305:DTN:0}"},
        {"3", 3, BodySamples()[4].body},
    };
    // The third row has values shorter and longer than the others, which makes padding and
    // trimming visible: number "3" comes back as "00000003", while code "11" comes back without
    // its padding.
    const SDS542Detail rows[] = {{"1", "01", "001"}, {"2", "02", "002"}, {"3", "1001", "11"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        CQOR542 msg;
        msg.m_strQORCode = "542";
        msg.m_cSubSysID = 'B';
        msg.m_strScrAddr = "10000001";
        msg.m_strDstAddr = "20000002";
        msg.m_strMsgID = "MSG00000000000000001";
        msg.m_strSeqNo = "00000000000000000000000000000088";
        msg.m_strWorkDate = "20240305";
        msg.m_strDetailNum = c.num;
        // The four writer calls have to come in this order, as they write the file from front to
        // back. The head fields are set before, because the summary is written from them.
        msg.OpenMsgBodyFile();
        msg.WriteMsgBodySummary();
        for (int i = 0; i < c.records; ++i)
            msg.WriteMsgBodyDtl(rows[i]);
        msg.WriteMsgBodyTail();
        EXPECT_EQ(ReadFile(std::string(msg.m_strMsgBodyFilePath)), c.body);
        // Writing the file does not yet make it the message's body; its path has to be set before
        // the text can name it.
        ASSERT_EQ(msg.SetBodyFilePath(msg.m_strMsgBodyFilePath), 0);
        const std::string text = Write(msg);
        // 178 is 142 header bytes and 36 bytes at the end, so what remains is the body block
        // alone.
        EXPECT_EQ(text.substr(142, text.size() - 178),
                  "{F:" + std::string(msg.m_strMsgBodyFilePath) + "}");

        // Read back from the file.
        auto back = ParseAs<CQOR542>(text);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->m_nStatus, 0) << back->m_strErrMsg;
        EXPECT_EQ(back->m_lstDetail.size(), c.records);
        if (c.records == 3) {
            back->m_lstDetail.start();
            back->m_lstDetail.fwd();
            back->m_lstDetail.fwd();
            SDS542Detail* last = back->m_lstDetail.get();
            EXPECT_STREQ(last->strDetNo, "00000003");
            EXPECT_STREQ(last->strMflow, "1001");
            EXPECT_STREQ(last->strQorcode, "11");
        }
    }
}

// The text form packs each field left-aligned, blank-filled and cut to its
// width, unlike the body file's right-aligned codes.
TEST_F(DetailFileTest, CodeListTextFormIsLeftAligned)
{
    const SDS542Detail rows[] = {{"1", "01", "001"}, {"12", "2", "7"}, {"123456789", "12345", "1234"}};
    CQOR542 msg;
    for (const SDS542Detail& r : rows)
        msg.m_lstDetail.linkin(new SDS542Detail(r));
    CString packed;
    ASSERT_EQ(msg.Detail2String(packed), 0);
    // Three records of 15 bytes, 45 in all. In the third, the fields are cut to 8, 4 and 3 bytes.
    // The length is passed along so that a NUL inside the packed text would show as a difference.
    EXPECT_EQ(std::string(packed, packed.GetLength()),
              "1       01  001"
              "12      2   7  "
              "123456781234123");
    CQOR542 empty;
    // With an empty list there is nothing to pack, and the call reports 1 instead of giving an
    // empty text.
    EXPECT_EQ(empty.Detail2String(packed), 1);
}

TEST_F(DetailFileTest, CodeListRefusals)
{
    // The tags stand in another order than in the body the writer test expects. The DET length
    // must be DTN times 15: 3 records need 45 bytes, so 44 are refused, and a DET beside a count
    // of 0 is refused as well.
    const std::string base = "{2::WD0:20240305:CLZ:00000000000000000000000000000088";
    struct Case {
        const char* name;
        std::string body;
        std::string reason;
    } cases[] = {
        {"DET of 44 with DTN 3", base + ":DTN:3:DET:" + std::string(44, '1') + "}",
         "解析明细出错:实际明细长度[44]与计算长度不符[45]"},
        {"DET with DTN 0", base + ":DTN:0:DET:" + std::string(15, '1') + "}",
         "542报文解析明细出错:没有明细"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto msg = ParseAs<CQOR542>(FileText("542", c.body));
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(Reason(*msg), c.reason);
    }
    // A missing tag leaves the class as the codec's exception.
    CQOR542 msg;
    testing::internal::CaptureStdout();
    QORBusinessData noDet((base + ":DTN:3}").c_str());
    // Called directly, the function lets the exception through. RefusalOf runs the call and keeps
    // the text of the refusal for the comparison.
    EXPECT_EQ(RefusalOf([&] { msg.BodyFromMsgBusData(&noDet, 0); }).text, "缺少TAG(DET)");
    testing::internal::GetCapturedStdout();
    // From a body file it becomes the file-reading text.
    auto file = ParseAs<CQOR542>(FileText("542", base + ":DTN:3}"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Reason(*file), "542报文:读取报文体失败");

    CQOR541 req;
    req.m_strMsgID = "MSG00000000000000001";
    // The bank number has 13 digits where 14 bytes are needed, the same rule that the detail-file
    // classes apply to SBN.
    EXPECT_EQ(req.BodyFromString("{2::SBN:1000000100000:CLZ:1:WD0:20240305}", 0), 1);
    EXPECT_EQ(Reason(req), "长度小于14(SBN)");
}

TEST_F(DetailFileTest, CodeListWriterFailuresThrow)
{
    CQOR542 msg;
    const std::string blocker = work_.file("blocker");
    WriteFile(blocker, "");
    // A path already set is used for the file. It lies below a regular file, so it cannot be
    // opened.
    msg.m_strMsgBodyFilePath = (blocker + "/x.mbd").c_str();
    try {
        msg.OpenMsgBodyFile();
        FAIL() << "no exception";
    } catch (CQORSException& e) {
        EXPECT_STREQ(e.GetErrCode(), "2999");
        EXPECT_STREQ(e.GetErrInfo(), "打开报文体文件失败");
    }
    unsetenv("QORSBODYPATH");  // the bare name, in the working directory
    char cwd[512];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // Without a body folder the file is made in the working directory, so the test moves into its
    // own folder first. The old directory was saved before and is restored at the end, as it
    // belongs to the whole process.
    ASSERT_EQ(chdir(work_.path().c_str()), 0);
    CQOR542 bare;
    bare.OpenMsgBodyFile();
    EXPECT_EQ(std::string(bare.m_strMsgBodyFilePath).find('/'), std::string::npos);
    EXPECT_TRUE(Exists(work_.file(std::string(bare.m_strMsgBodyFilePath))));
    ASSERT_EQ(chdir(cwd), 0);
}

// ---- 613 / 413 -----------------------------------------------------------------

TEST_F(DetailFileTest, DownloadRequestCount)
{
    // The serial number is given with leading zeros and must be read as "123".
    const std::string head = "{2::SBN:10000001      :CLZ:000123:WD0:20240304";
    struct Case {
        std::string tags;
        std::string reason;
    } cases[] = {
        {":DLN:1:DLC:0001", ""},
        {":DLN:001:DLC:0001", ""},
        {":DLN:2:DLC:0001", "申请下载的指令代码长度与代码序列不一致"},
        {":DLN:1", "缺少TAG(DLC)"},
        {":DLN:1:DLC:", "缺少TAG(DLC)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tags);
        CQOR413 msg;
        msg.m_strMsgID = "MSG00000000000000001";
        // A code has four characters, and DLN must equal the length of DLC divided by four: "0001"
        // is one code, so 1 and 001 pass and 2 does not. An empty DLC counts as a missing tag.
        EXPECT_EQ(msg.BodyFromString((head + c.tags + "}").c_str(), 0), c.reason.empty() ? 0 : 1);
        if (!c.reason.empty()) {
            EXPECT_EQ(Reason(msg), c.reason);
        } else {
            EXPECT_STREQ(msg.m_strSeqNO, "123");
        }
    }
    CQOR613 w;
    w.m_strSeqNO = "123";
    w.m_strLoadCMTCode = "0001000";
    w.m_strDownCount = "9";
    QORBusinessData bad;
    // Seven characters are no whole number of codes, so the write is refused. The block then
    // already holds CLZ and DLC but no DLN; a caller must not use it after a 1.
    EXPECT_EQ(w.BodyToMsgBusData(&bad, 0), 1);
    EXPECT_EQ(bad.ToString(), CString("{2::CLZ:00000000000000000000000000000123:DLC:0001000}"));
    w.m_strLoadCMTCode = "00010002";
    CString body;
    // The count is worked out from the codes, 8 / 4 = 2, and written with three digits as 002. The
    // "9" set before has no effect.
    EXPECT_EQ(w.BodyToString(body, 0), 0);
    EXPECT_STREQ(body, "{2::CLZ:00000000000000000000000000000123:DLC:00010002:DLN:002}");
}

TEST(DetailFactory, EveryServiceTypeCreatesItsClass)
{
    struct {
        const char* key;
        const std::type_info& type;
    } cases[] = {
        {"205", typeid(CQOR205)}, {"215", typeid(CQOR215)}, {"614", typeid(CQOR614)},
        {"514", typeid(CQOR514)}, {"305", typeid(CQOR305)}, {"315", typeid(CQOR315)},
        {"541", typeid(CQOR541)}, {"542", typeid(CQOR542)}, {"613", typeid(CQOR613)},
        {"413", typeid(CQOR413)},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CBaseQOR> a(CreateQORMsgObject(c.key));
        ASSERT_NE(a, nullptr) << c.key;
        // typeid on the object compares its exact class. A dynamic_cast would also accept a class
        // derived from the expected one.
        EXPECT_TRUE(typeid(*a) == c.type) << c.key;
    }
}

} // namespace
