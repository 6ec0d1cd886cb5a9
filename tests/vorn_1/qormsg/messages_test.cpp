// The message classes of the payment types, the business receipts, the
// free-format message, the general receipt and the service messages, read
// from hand-written texts through CBaseQOR::FromString and written back
// through ToString.
#include "QormsgTestUtil.h"
#include "SampleTexts.h"

#include "QOR001.h"
#include "QOR101.h"
#include "QOR102.h"
#include "QOR201.h"
#include "QOR202.h"
#include "QOR207.h"
#include "QOR208.h"
#include "QOR501.h"
#include "QOR502.h"
#include "QOR503.h"
#include "QOR504.h"
#include "QOR002.h"
#include "QOR003.h"
#include "QOR004.h"
#include "QOR006.h"
#include "QOR007.h"
#include "QOR009.h"
#include "QOR011.h"
#include "QOR012.h"
#include "QOR013.h"
#include "QOR016.h"
#include "QOR017.h"
#include "QOR031.h"
#include "QOR033.h"
#include "QOR037.h"
#include "QOR099.h"
#include "QOR209.h"
#include "QOR999.h"
#include "QOR418.h"
#include "QOR505.h"
#include "QOR513.h"
#include "QOR642.h"
#include "QOR702.h"
#include "QOR704.h"
#include "QOR706.h"
#include "QOR713.h"
#include "QOR751.h"

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <type_traits>
#include <typeinfo>

namespace {

// Opening of the error text of an object read from a sample; the tests append the expected reason
// and a closing bracket. The identifier inside is the one the samples carry, so the two must
// change together. An object that never read a header shows empty brackets here instead, as
// PatternOperations checks.
const std::string kIdFrame = "报文标识号为[MSG00000000000000001][";

// Reads a text and drops what the library prints meanwhile. The result is null when FromString
// makes no object, so callers check it before use. GoogleTest allows one stdout capture at a time,
// so this must not be called between another CaptureStdout and its GetCapturedStdout; tests that
// need the printed lines call FromString themselves.
std::unique_ptr<CBaseQOR> Parse(const std::string& text)
{
    testing::internal::CaptureStdout();
    std::unique_ptr<CBaseQOR> obj(CBaseQOR::FromString(text.c_str(), 0));
    testing::internal::GetCapturedStdout();
    return obj;
}

// Reads a text and hands it over as the concrete class, or null when no object was made or its
// class is another one.
template <class T> std::unique_ptr<T> ParseAs(const std::string& text)
{
    std::unique_ptr<CBaseQOR> obj = Parse(text);
    T* p = dynamic_cast<T*>(obj.get());
    // Ownership moves only when the cast succeeded. Without the release two pointers would delete
    // the same object; after a failed cast obj keeps it and deletes it on return.
    if (p != nullptr)
        obj.release();
    return std::unique_ptr<T>(p);
}

// Writes an object back to text. The parameter is not const because writing changes the object:
// sequence numbers are padded and overlong values cut in the members themselves. Checks that
// depend on the values as read therefore belong before this call.
std::string Write(CBaseQOR& obj)
{
    CString text;
    testing::internal::CaptureStdout();
    int nRet = obj.ToString(text, 0);
    testing::internal::GetCapturedStdout();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns a string. After a failure the caller still gets whatever text was
    // produced.
    EXPECT_EQ(nRet, 0) << obj.m_strErrMsg;
    return static_cast<const char*>(text);
}

// The sample of a type with one piece of its tag block replaced.
std::string Edited(const std::string& type, const std::string& from, const std::string& to)
{
    // Takes the first sample of the type and replaces the first place where the piece occurs. An
    // empty replacement removes a tag. The pieces include the tag's colons, as in ":FLG:0", so
    // that they do not match inside another value.
    for (const SampleText& s : kSampleTexts) {
        if (type != s.type)
            continue;
        std::string body = s.body;
        size_t at = body.find(from);
        // A piece that is no longer in the sample throws, so a changed sample fails the test
        // instead of letting it run on an unedited text.
        if (at == std::string::npos)
            throw std::invalid_argument(type + ": no " + from);
        // The frame is built anew around the edited body. A text whose header length disagrees
        // with its real length gives no object at all, so the body checks would otherwise never be
        // reached.
        return WholeText(SampleHeader(type), body.replace(at, from.size(), to));
    }
    throw std::invalid_argument("no sample of " + type);
}

} // namespace

// ---- every type: read, check, write back ----------------------------------

class MessageRoundTrip : public QormsgTest, public ::testing::WithParamInterface<SampleText> {};

// Reads each sample, checks the header fields and both statuses, and compares the rewritten text
// with the original. Equality of the whole text covers tag order, padding, escaping and the frame
// at once.
TEST_P(MessageRoundTrip, ReadsAndWritesBackByteForByte)
{
    const std::string type = GetParam().type;
    const std::string text = SampleMessage(type);
    std::unique_ptr<CBaseQOR> obj = Parse(text);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->m_nStatus, 0) << obj->m_strErrMsg;
    EXPECT_EQ(obj->m_nMacStatus, 0);
    EXPECT_STREQ(obj->m_strQORCode, type.c_str());
    EXPECT_STREQ(obj->m_strScrAddr, "10000001");
    EXPECT_STREQ(obj->m_strDstAddr, "20000002");
    EXPECT_STREQ(obj->m_strWorkDateH, "20240305");
    EXPECT_EQ(obj->CheckIntegrality(), 0);
    // Last, since writing pads members in place.
    EXPECT_EQ(Write(*obj), text);
}

// GoogleTest wants unique names made of letters, digits and underscores. The type alone is enough
// as long as the sample table holds each type once; the prefix gives names such as QOR001.
INSTANTIATE_TEST_SUITE_P(AllTypes, MessageRoundTrip, ::testing::ValuesIn(kSampleTexts),
                         [](const auto& info) { return std::string("QOR") + info.param.type; });

// One refused body: the sample of the type with one piece exchanged, and the reason that must come
// out. Each row changes a single thing, so the reason can be traced to that edit.
struct BodyRefusal {
    const char* type;
    std::string from, to;  // the edit of the sample's tag block
    const char* reason;    // the reason inside the error text's frame
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter of a failed
// test; without it the struct would be printed as raw bytes.
void PrintTo(const BodyRefusal& c, std::ostream* os) { *os << c.type << " " << c.reason; }

class MessageRefusal : public QormsgTest, public ::testing::WithParamInterface<BodyRefusal> {};

// A refused body still yields an object, with status 1 and the reason framed by the message
// identifier. The text is compared whole, so a changed wording or a second reason also fails.
TEST_P(MessageRefusal, StatusAndErrorText)
{
    const BodyRefusal& c = GetParam();
    std::unique_ptr<CBaseQOR> obj = Parse(Edited(c.type, c.from, c.to));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->m_nStatus, 1);
    EXPECT_EQ(std::string(obj->m_strErrMsg), kIdFrame + c.reason + "]");
}

// Fillers chosen around the length limits. 35 characters exceed the 32 of tag 50C in type 001 but
// fit the 35 of tag 51C in type 011, where 36 is one too many. 256 exceeds the 255 of tag 72A in
// type 209 and just fits the 256 of type 999, where 257 fails.
const std::string k35(35, '3'), k36(36, '3'), k61(61, 'r'), k256(256, 'm'), k257(257, 'm');

// Rows per type cover a missing tag, a wrong length and a malformed value. A sequence number of
// zeros only counts as empty, whether "0" or 32 zeros. Dates are checked against the calendar:
// 20240230 fails, and 20230229 too, as 2023 is no leap year. Amounts take no point, comma, blank
// or exponent. Length comes before format: tag C42 of type 009 reports "12345" as too long but
// "12A4" as malformed. Since a type has several rows, the name function adds the row index, as in
// QOR001_0.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, MessageRefusal,
    ::testing::Values(
        BodyRefusal{"001", ":SBN:10000001      ", "", "缺少TAG(SBN)"},
        BodyRefusal{"001", ":CUN:CNY", ":CUN:CNYX", "长度大于3(CUN)"},
        BodyRefusal{"001", ":32A:12345", ":32A:123.45", "格式错误(32A)"},
        BodyRefusal{"001", ":50C:6222000011112222", ":50C:" + k35, "长度大于32(50C)"},
        BodyRefusal{"001", ":21A:12345678", ":21A:12A4", "QOR001报文取票据号码出错"},
        BodyRefusal{"002", ":PPD:8888", "", "缺少TAG(PPD)"},
        BodyRefusal{"002", ":FLG:0", ":FLG:01", "长度大于1(FLG)"},
        BodyRefusal{"002", ":32A:12345", ":32A:1,000", "格式错误(32A)"},
        BodyRefusal{"002", ":21A:12345678", ":21A:A1", "QOR002报文取票据号码出错"},
        BodyRefusal{"003", ":CQ1:6222000011112222", "", "缺少TAG(CQ1)"},
        BodyRefusal{"003", ":02B:001", ":02B:01", "长度小于3(02B)"},
        BodyRefusal{"003", ":32A:12345", ":32A:abc", "格式错误(32A)"},
        BodyRefusal{"004", ":21A:12345678", "", "缺少TAG(21A)"},
        BodyRefusal{"004", ":CET:02", ":CET:123", "长度大于2(CET)"},
        BodyRefusal{"004", ":32A:12345", ":32A:1e5", "格式错误(32A)"},
        BodyRefusal{"006", ":OSB:10000001      ", "", "缺少TAG(OSB)"},
        BodyRefusal{"006", ":OSB:10000001      ", ":OSB:1000000100000", "长度小于14(OSB)"},
        BodyRefusal{"006", ":32A:12345", ":32A:12 34", "格式错误(32A)"},
        BodyRefusal{"007", ":58A:20000022      ", "", "缺少TAG(58A)"},
        BodyRefusal{"007", ":58C:某银行", ":58C:" + k61, "长度大于60(58C)"},
        BodyRefusal{"007", ":32A:12345", ":32A:x", "格式错误(32A)"},
        BodyRefusal{"009", ":OLZ:00000000000000000000000000000456", "", "缺少TAG(OLZ)"},
        BodyRefusal{"009", ":CLZ:00000000000000000000000000000123", ":CLZ:0000", "TAG[CLZ]不能为空"},
        BodyRefusal{"009", ":C42:0000", ":C42:12345", "长度大于4(C42)"},
        BodyRefusal{"009", ":C42:0000", ":C42:12A4", "格式错误(C42)"},
        BodyRefusal{"009", ":72A:货款", ":72A:" + k61, "长度大于60(72A)"},
        BodyRefusal{"011", ":52A:10000011      ", "", "缺少TAG(52A)"},
        BodyRefusal{"011", ":51C:FTN6222000011112222", ":51C:" + k36, "长度大于35(51C)"},
        BodyRefusal{"011", ":32A:12345", ":32A:--1", "格式错误(32A)"},
        BodyRefusal{"012", ":58A:20000022      ", "", "缺少TAG(58A)"},
        BodyRefusal{"012", ":AEF:A001", ":AEF:A01", "长度小于4(AEF)"},
        BodyRefusal{"012", ":32A:12345", ":32A:12345678901234567", "长度大于15(32A)"},
        BodyRefusal{"013", ":CQ2:FTN6222000011112222", "", "缺少TAG(CQ2)"},
        BodyRefusal{"013", ":CQ2:FTN6222000011112222", ":CQ2:" + k36, "长度大于35(CQ2)"},
        BodyRefusal{"013", ":32A:12345", ":32A:1.0", "格式错误(32A)"},
        BodyRefusal{"016", ":ORM:FTN6222000033334444", "", "缺少TAG(ORM)"},
        BodyRefusal{"016", ":051:20240301", ":051:20240230", "格式错误(051)"},
        BodyRefusal{"016", ":32A:12345", ":32A:+1+", "格式错误(32A)"},
        BodyRefusal{"017", ":52A:10000011      ", "", "缺少TAG(52A)"},
        BodyRefusal{"017", ":21A:12345678", ":21A:12A4", "QOR017报文取票据号码出错"},
        BodyRefusal{"017", ":32A:12345", ":32A:12345-", "格式错误(32A)"},
        BodyRefusal{"031", ":CBQ:SHA", "", "缺少TAG(CBQ)"},
        BodyRefusal{"031", ":CBW:EXTRA FIELD", ":CBW:" + std::string(421, 'w'), "长度大于420(CBW)"},
        BodyRefusal{"031", ":CBR:100", ":CBR:1.5", "格式错误(CBR)"},
        BodyRefusal{"033", ":CBG:ZHANG SAN", "", "缺少TAG(CBG)"},
        BodyRefusal{"033", ":CBI:BKCHHKHH", ":CBI:" + k36, "长度大于35(CBI)"},
        BodyRefusal{"033", ":32A:12345", ":32A:1 ", "格式错误(32A)"},
        BodyRefusal{"037", ":CBO:LI SI", "", "缺少TAG(CBO)"},
        BodyRefusal{"037", ":ITD:20240306", ":ITD:2024030", "长度小于8(ITD)"},
        BodyRefusal{"037", ":32A:12345", ":32A:USD5", "格式错误(32A)"},
        BodyRefusal{"099", ":02B:001", "", "缺少TAG(02B)"},
        BodyRefusal{"099", ":02B:001", ":02B:01", "长度小于3(02B)"},
        BodyRefusal{"099", ":C42:0000", ":C42:O", "格式错误(C42)"},
        BodyRefusal{"209", ":72A:测试信息", "", "缺少TAG(72A)"},
        BodyRefusal{"209", ":IFT:1", ":IFT:12", "长度大于1(IFT)"},
        BodyRefusal{"209", ":IFT:1", ":IFT:A", "格式错误(IFT)"},
        BodyRefusal{"209", ":72A:测试信息", ":72A:" + k256, "长度大于255(72A)"},
        BodyRefusal{"999", ":OLZ:00000000000000000000000000000456", "", "缺少TAG(OLZ)"},
        BodyRefusal{"999", ":72A:货款", ":72A:" + k257, "长度大于256(72A)"},
        BodyRefusal{"999", ":051:20240301", ":051:20240299", "格式错误(051)"},
        BodyRefusal{"501", ":LPW:secret01", "", "缺少TAG(LPW)"},
        BodyRefusal{"501", ":SBN:10000001      ", ":SBN:1000000100000", "长度小于14(SBN)"},
        BodyRefusal{"501", ":CLZ:00000000000000000000000000000123", ":CLZ:000", "TAG[CLZ]不能为空"},
        BodyRefusal{"501", ":LPN:secret02", ":LPN:" + std::string(17, 'p'), "长度大于16(LPN)"},
        BodyRefusal{"502", ":C42:0000", ":C42:00A0", "格式错误(C42)"},
        BodyRefusal{"502", ":CRN:3", ":CRN:123", "长度大于2(CRN)"},
        BodyRefusal{"502", ":OWD:20240304", ":OWD:20230229", "格式错误(OWD)"},
        BodyRefusal{"503", ":SND:", ":SBN:", "缺少TAG(SND)"},
        BodyRefusal{"504", ":C42:0000", "", "缺少TAG(C42)"},
        BodyRefusal{"101", ":50C:FTN6222000011112222", ":50C:" + k36, "长度大于35(50C)"},
        BodyRefusal{"101", ":ACT:1", ":ACT:12", "长度大于1(ACT)"},
        BodyRefusal{"101", ":CLZ:00000000000000000000000000000123", ":CLZ:" + std::string(32, '0'),
                    "TAG[CLZ]不能为空"},
        BodyRefusal{"102", ":C42:0", ":C42:00", "长度大于1(C42)"},
        BodyRefusal{"102", ":50A:张%3A三", ":50A:" + k61, "长度大于60(50A)"},
        BodyRefusal{"201", ":MSG:请查询", "", "缺少TAG(MSG)"},
        BodyRefusal{"201", ":ODN:1", ":ODN:123456789", "长度大于8(ODN)"},
        BodyRefusal{"202", ":58A:10000011      ", "", "缺少TAG(58A)"},
        BodyRefusal{"202", ":ASE:00000000000000000000000000000123", ":ASE:0", "TAG[ASE]不能为空"},
        BodyRefusal{"207", ":OLZ:00000000000000000000000000000456", ":OLZ:00", "TAG[OLZ]不能为空"},
        BodyRefusal{"207", ":OBN:10000001      ", ":OBN:1", "长度小于14(OBN)"},
        BodyRefusal{"208", ":OST:00", ":OST:0", "长度小于2(OST)"},
        BodyRefusal{"208", ":QST:1", ":QST:X", "格式错误(QST)"}),
    [](const auto& info) { return std::string("QOR") + info.param.type + "_" + std::to_string(info.index); });

// ---- what the types do beyond the pattern ---------------------------------

class MessageTypes : public QormsgTest {};

TEST_F(MessageTypes, OptionalTagsMayBeAbsentAndUnlistedTagsDoNotLeave)
{
    // The mandatory tags of 001 only, and a tag its list does not name.
    const std::string body =
        "{2::CLZ:00000000000000000000000000000123:WD0:20240305:SBN:10000001      "
        ":50C:6222000011112222:50A:张三:RBN:20000002      :59C:6222000033334444"
        ":59A:李四:CUN:CNY:32A:12345:CEF:01:SIG:SIGNATURE0001:PUR:1}";
    // The additional tag goes in just before the closing brace, so the block stays well formed and
    // only the unlisted tag differs from the body that is expected back.
    std::string withExtra = body;
    withExtra.insert(withExtra.size() - 1, ":FLG:1");
    auto msg = ParseAs<CQOR001>(WholeText(SampleHeader("001"), withExtra));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->m_nStatus, 0) << msg->m_strErrMsg;
    // Reading strips the leading zeros of the 32-digit number and the blanks that fill a bank
    // number to 14 characters; writing puts both back, which is why the rewritten text can equal
    // the original body.
    EXPECT_STREQ(msg->m_strSeqNO, "123");
    EXPECT_STREQ(msg->m_strSenderCode, "10000001");
    EXPECT_STREQ(msg->m_strSendNode, "");
    EXPECT_STREQ(msg->m_strRemark, "");
    // Absent optional tags stay out of the written block instead of appearing with an empty value,
    // and the extra FLG tag is gone.
    EXPECT_EQ(Write(*msg), WholeText(SampleHeader("001"), body));
    EXPECT_EQ(std::string(msg->m_strSeqNO), std::string(29, '0') + "123");  // padded in place
}

TEST_F(MessageTypes, FailedReadStopsAtTheFailingRow)
{
    // Fields are filled in the order of the type's list until one fails. WD0 stands before SBN and
    // is therefore set, while the payer account after it stays empty. A refused object is partly
    // filled, so its status must be looked at before its fields.
    auto msg = ParseAs<CQOR001>(Edited("001", ":SBN:10000001      ", ""));
    ASSERT_NE(msg, nullptr);
    EXPECT_STREQ(msg->m_strWorkDateB, "20240305");
    EXPECT_STREQ(msg->m_strPayerAcc, "");

    // Here the failing value itself is stored: the bill number is put into its member first and
    // checked afterwards. The password and the signature, which come later, are not read any more.
    auto bill = ParseAs<CQOR001>(Edited("001", ":21A:12345678", ":21A:12A4"));
    ASSERT_NE(bill, nullptr);
    EXPECT_STREQ(bill->m_strWarNo, "12A4");
    EXPECT_STREQ(bill->m_strPayPassword, "");
    EXPECT_STREQ(bill->m_strSIG, "");
}

// The bill number check is looser than a digits-only rule: a leading sign, leading zeros and even
// a lone minus are accepted, whereas the refusal table shows "12A4" and "A1" failing. The tag may
// also be missing altogether.
TEST_F(MessageTypes, BillNumbersThatPass)
{
    for (const char* no : {"+5", "0012", "-"}) {
        for (const char* type : {"001", "002", "007", "011", "012", "017"}) {
            auto obj = Parse(Edited(type, ":21A:12345678", std::string(":21A:") + no));
            ASSERT_NE(obj, nullptr);
            EXPECT_EQ(obj->m_nStatus, 0) << type << " " << no << " " << obj->m_strErrMsg;
        }
    }
    auto absent = ParseAs<CQOR001>(Edited("001", ":21A:12345678", ""));
    EXPECT_EQ(absent->m_nStatus, 0);
}

// Types 002 and 006 turn an absent remark into a single blank while reading; the other types
// listed leave it empty. The difference shows both in the printed line and in the text written
// afterwards.
TEST_F(MessageTypes, RemarkDefaultOfDebitAndReversal)
{
    struct {
        const char* type;
        bool blank;  // an absent remark becomes one blank
    } cases[] = {{"002", true}, {"006", true}, {"012", false}, {"016", false}, {"001", false}};
    for (const auto& c : cases) {
        std::string text = Edited(c.type, ":72A:货款", "");
        // Captured here instead of through Parse, because the line printed during reading is part
        // of what is checked.
        testing::internal::CaptureStdout();
        std::unique_ptr<CBaseQOR> obj(CBaseQOR::FromString(text.c_str(), 0));
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->m_nStatus, 0) << c.type;
        // Compares both ways: the line must be there for the types that fill in the blank and must
        // not be there for the others.
        EXPECT_EQ(out.find("m_strRemark {gettag} = [ ]\n") != std::string::npos, c.blank) << c.type;
        std::string written = Write(*obj);
        // With the blank filled in, the written text gains a tag the input did not have, so it
        // equals the sample with a one-blank remark. For the other types the text comes back
        // unchanged.
        EXPECT_EQ(written, c.blank ? Edited(c.type, ":72A:货款", ":72A: ") : text) << c.type;
    }
}

TEST_F(MessageTypes, FreeTradeZoneAndCrossBorderLimits)
{
    // A 35-character account is a free-trade-zone account.
    auto ftz = Parse(Edited("011", ":51C:FTN6222000011112222", ":51C:" + k35));
    EXPECT_EQ(ftz->m_nStatus, 0);

    // The cross-border additional field holds 420 bytes and leaves whole.
    std::string w420 = Edited("031", ":CBW:EXTRA FIELD", ":CBW:" + std::string(420, 'w'));
    auto cb = Parse(w420);
    EXPECT_EQ(cb->m_nStatus, 0);
    // Longest value that passes, compared whole to show that nothing is cut on the way out; 421
    // bytes are refused on reading.
    EXPECT_EQ(Write(*cb), w420);

    // The value date is only length-checked.
    EXPECT_EQ(Parse(Edited("037", ":ITD:20240306", ":ITD:ABCDEFGH"))->m_nStatus, 0);

    // The receiving intermediaries are not in the 037 list: they do not leave.
    std::string extra = Edited("037", ":60C:", ":CBK:INTC0003:CBL:X:CBM:Y:CBN:Z:60C:");
    auto remit = Parse(extra);
    EXPECT_EQ(remit->m_nStatus, 0);
    EXPECT_EQ(Write(*remit), SampleMessage("037"));
}

TEST_F(MessageTypes, ReceiptsAndNoticesPadAndCutWhenWritten)
{
    auto receipt = ParseAs<CQOR009>(SampleMessage("009"));
    ASSERT_NE(receipt, nullptr);
    EXPECT_STREQ(receipt->m_strSrcSeqNO, "456");
    // One character over the limit. Reading such a remark is refused, while writing cuts it to 60
    // without an error and leaves the cut value in the member.
    receipt->m_strRemark = std::string(61, 'r').c_str();
    std::string text = Write(*receipt);
    // The closing brace in the searched piece pins the end of the value: a remark of 61 characters
    // would not match.
    EXPECT_NE(text.find(":72A:" + std::string(60, 'r') + "}"), std::string::npos);
    EXPECT_EQ(std::string(receipt->m_strRemark), std::string(60, 'r'));

    CQOR999 general;
    general.m_strOldSeqNO = "5";
    QORBusinessData block;
    // Building the block does not insist on mandatory tags. With one member set, the result holds
    // that tag alone, its value padded to 32 digits, and the member is padded along with it.
    EXPECT_EQ(general.BodyToMsgBusData(&block, 0), 0);
    EXPECT_STREQ(block.ToString(), ("{2::OLZ:" + std::string(31, '0') + "5}").c_str());
    EXPECT_EQ(std::string(general.m_strOldSeqNO), std::string(31, '0') + "5");

    // In type 209 the receiving node is optional, so a notice without it is accepted and the
    // remaining fields are still read.
    auto notice = ParseAs<CQOR209>(Edited("209", ":58A:20000022      ", ""));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->m_nStatus, 0);
    EXPECT_STREQ(notice->m_strRecvNode, "");
    EXPECT_STREQ(notice->m_strMsg, "测试信息");

    auto remark256 = Parse(Edited("999", ":72A:货款", ":72A:" + k256));
    EXPECT_EQ(remark256->m_nStatus, 0);
}

// Pins the exact lines the constructors print. Other tests depend on this output being captured,
// and ProbeCreator depends on CQOR999 printing nothing.
TEST_F(MessageTypes, ConstructionDebugLines)
{
    struct {
        // A function rather than a finished object, because the printing happens during
        // construction and has to fall between the start and the end of the capture.
        std::function<CBaseQOR*()> make;
        const char* out;
    } cases[] = {
        {[] { return new CQOR001; }, "m_strWarWrk = []\nafter m_strWarWrk = ,m_strWarWrk = []\n"},
        {[] { return new CQOR002; }, "m_strWarType = []\n"},
        {[] { return new CQOR003; },
         "m_strRecvOpenBnkCode = []\nafter m_strRecvOpenBnkCode = ,m_strRecvOpenBnkCode = []\n"},
        {[] { return new CQOR004; }, "m_strRemark=[]\n"},
        {[] { return new CQOR006; }, "m_strRemark = []\nafter = m_strRemark = []\n"},
        {[] { return new CQOR007; }, ""},
        {[] { return new CQOR009; }, "m_strRemark = []\n"},
        {[] { return new CQOR099; }, ""},
        {[] { return new CQOR209; }, ""},
        {[] { return new CQOR999; }, ""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        std::unique_ptr<CBaseQOR> obj(c.make());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
        // Init() empties the header and the body again and says the same.
        obj->m_strQORCode = "X";
        testing::internal::CaptureStdout();
        obj->Init();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
        EXPECT_STREQ(obj->m_strQORCode, "");
    }
}

TEST_F(MessageTypes, PatternOperations)
{
    CQOR003 msg;
    msg.m_strErrMsg = "before";
    // A missing block is reported by return value 1 alone. Status and error text keep what they
    // held, so the caller has to look at the return value.
    EXPECT_EQ(msg.BodyFromMsgBusData(nullptr, 0), 1);
    EXPECT_EQ(msg.BodyToMsgBusData(nullptr, 0), 1);
    EXPECT_STREQ(msg.m_strErrMsg, "before");
    EXPECT_EQ(msg.m_nStatus, 0);

    // BodyToString and BodyFromString are each other's inverse.
    auto read = ParseAs<CQOR003>(SampleMessage("003"));
    // Body alone, without header or trailer: the text written from one object fills a second one
    // that has never seen a header.
    CString body;
    ASSERT_EQ(read->BodyToString(body, 0), 0);
    CQOR003 copy;
    ASSERT_EQ(copy.BodyFromString(body, 0), 0);
    EXPECT_STREQ(copy.m_strOldPayerName, "张三");
    // The block prefix has one colon where a block starts with "{2::", so it is refused as
    // malformed. The identifier in the error text is empty because this object got its body
    // without a header.
    EXPECT_EQ(copy.BodyFromString("{2:CLZ:1}", 0), 1);
    EXPECT_EQ(std::string(copy.m_strErrMsg), "报文标识号为[][正文格式错误]");

    // The information block carries the sender's code; handing it back to the message overwrites
    // the sender address read from the text.
    SQORMsgInfo info;
    info.strEntCode = "ENT0001";
    EXPECT_EQ(read->SetQORMsgInfoBack(info, 0), 0);
    EXPECT_STREQ(read->m_strScrAddr, "ENT0001");
}

// ---- the service messages ------------------------------------------------

class ServiceMessages : public QormsgTest {};

TEST_F(ServiceMessages, ReadingTrimsAndLeavesOptionalTagsEmpty)
{
    // SBN of 14 characters ending in blanks passes and is trimmed; an empty
    // LPN counts as absent.
    auto login = ParseAs<CQOR501>(Edited("501", ":LPN:secret02", ":LPN:"));
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->m_nStatus, 0) << login->m_strErrMsg;
    EXPECT_STREQ(login->m_strSenderCode, "10000001");
    EXPECT_STREQ(login->m_strSeqNo, "123");
    EXPECT_STREQ(login->m_strPWD, "secret01");
    EXPECT_STREQ(login->m_strNewPWD, "");

    // One tag per row that its type may lack. Each is removed from a complete sample, so status 0
    // shows that nothing else depends on it.
    struct {
        const char* type;
        const char* from;
    } optional[] = {{"501", ":LPN:secret02"}, {"201", ":58A:20000022      "},
                    {"101", ":RBN:20000002      "}, {"208", ":72A:交易成功"},
                    {"102", ":ACK:01"}, {"502", ":CMK:MACKEY01"}};
    for (const auto& c : optional)
        EXPECT_EQ(Parse(Edited(c.type, c.from, ""))->m_nStatus, 0) << c.type << c.from;

    // The account of type 101 may be 35 characters long and arrives uncut, the counterpart to the
    // 36 characters refused in the table.
    auto account = ParseAs<CQOR101>(Edited("101", ":50C:FTN6222000011112222", ":50C:" + k35));
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->m_nStatus, 0) << account->m_strErrMsg;
    EXPECT_EQ(std::string(account->m_strRecvAcc), k35);

    // The message's own number and the number of the message asked about are kept apart. Both lose
    // their leading zeros, and the old bank number loses its padding.
    auto query = ParseAs<CQOR207>(SampleMessage("207"));
    ASSERT_NE(query, nullptr);
    EXPECT_STREQ(query->m_strSeqNO, "123");
    EXPECT_STREQ(query->m_strOldSeqNO, "456");
    EXPECT_STREQ(query->m_strOldBankNO, "10000001");
}

TEST_F(ServiceMessages, WritingPadsCutsAndLeavesEmptyMembersOut)
{
    // Builds only the tag block, so the expected strings need no header or trailer. The text is
    // copied into a std::string because the block ends with the lambda.
    auto blockOf = [](CBaseQOR& msg) {
        QORBusinessData block;
        EXPECT_EQ(msg.BodyToMsgBusData(&block, 0), 0);
        return std::string(block.ToString());
    };

    // Two rules in one block: the number 7 is padded to 32 digits, and 20 password characters are
    // cut to the 16 that reading accepts. Both members hold the changed values afterwards, and the
    // members left empty give no tag.
    CQOR501 login;
    login.m_strSeqNo = "7";
    login.m_strPWD = std::string(20, 'p').c_str();
    EXPECT_EQ(blockOf(login), "{2::CLZ:" + std::string(31, '0') + "7:LPW:" + std::string(16, 'p') + "}");
    EXPECT_EQ(std::string(login.m_strSeqNo), std::string(31, '0') + "7");
    EXPECT_EQ(std::string(login.m_strPWD), std::string(16, 'p'));

    // The centre's login answer carries no key tags.
    CQOR502 answer;
    answer.m_strWorkDateB = "20240305";
    answer.m_strRecvBnkCode = "10000001";
    answer.m_strRstCode = "0000";
    answer.m_strLastWorkDate = "20240304";
    answer.m_strNetNo = "3";
    EXPECT_EQ(blockOf(answer),
              "{2::WD0:20240305:RBN:10000001      :C42:0000:OWD:20240304:CRN:3}");

    // Twelve characters get two blanks to reach the fixed width of 14; the eight-character numbers
    // in the cases around this get six.
    CQOR504 logout;
    logout.m_strRecvBnkCode = "100000010000";
    EXPECT_EQ(blockOf(logout), "{2::RBN:100000010000  }");

    CQOR102 inquiry;
    inquiry.m_strSeqNO = "9";
    inquiry.m_strWorkDateB = "20240305";
    inquiry.m_strSenderCode = "99999999";
    // In type 102 tag C42 holds one character, so "20" leaves as "2". Reading two characters there
    // is refused instead.
    inquiry.m_strRstCode = "20";
    EXPECT_EQ(blockOf(inquiry),
              "{2::CLZ:" + std::string(31, '0') + "9:WD0:20240305:SBN:99999999      :C42:2}");

    // The fixed width of 32 also holds for references to other messages: "42" gets 30 zeros here,
    // and "456" in the next case gets 29.
    CQOR202 reply;
    reply.m_strSrcQueryNumber = "42";
    EXPECT_EQ(blockOf(reply), "{2::ASE:" + std::string(30, '0') + "42}");

    CQOR208 status;
    status.m_strOldSeqNO = "456";
    EXPECT_EQ(blockOf(status), "{2::OLZ:" + std::string(29, '0') + "456}");
}

TEST_F(ServiceMessages, AccountNameIsEscapedOnce)
{
    // A receiver that unescapes the text once reads the name as it was.
    CQOR102 answer;
    // Holds all four characters the block syntax reserves. They become %3A, %7B, %25 and %7D,
    // while the letters stay. Escaping twice would turn %3A into %253A, and one unescape would no
    // longer restore the name.
    answer.m_strRecvName = "A:B{%}";
    QORBusinessData block;
    ASSERT_EQ(answer.BodyToMsgBusData(&block, 0), 0);
    EXPECT_STREQ(block.ToString(), "{2::50A:A%3AB%7B%25%7D}");
    // The escaping happens on the way out and not in the member, unlike padding and cutting.
    // Otherwise a second write would escape the percent signs again.
    EXPECT_STREQ(answer.m_strRecvName, "A:B{%}");

    auto read = ParseAs<CQOR102>(SampleMessage("102"));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->m_strRecvName, "张:三");
    EXPECT_EQ(Write(*read), SampleMessage("102"));
}

// Settles at compile time which service types share the base that can take the sender from an
// SQORMsgInfo; a type moved to the other group breaks the build. The run-time part then shows on
// type 503 that the sender code ends up in the sender address.
TEST_F(ServiceMessages, SenderSlotOnlyWhereTheTypeHasIt)
{
    static_assert(std::is_base_of_v<CQORInfoBackMsg<CQOR501>, CQOR501>);
    static_assert(std::is_base_of_v<CQORInfoBackMsg<CQOR502>, CQOR502>);
    static_assert(std::is_base_of_v<CQORInfoBackMsg<CQOR503>, CQOR503>);
    static_assert(std::is_base_of_v<CQORInfoBackMsg<CQOR504>, CQOR504>);
    static_assert(std::is_base_of_v<CQORInfoBackMsg<CQOR101>, CQOR101>);
    static_assert(std::is_base_of_v<CQORInfoBackMsg<CQOR102>, CQOR102>);
    static_assert(!std::is_base_of_v<CQORInfoBackMsg<CQOR201>, CQOR201>);
    static_assert(!std::is_base_of_v<CQORInfoBackMsg<CQOR202>, CQOR202>);
    static_assert(!std::is_base_of_v<CQORInfoBackMsg<CQOR207>, CQOR207>);
    static_assert(!std::is_base_of_v<CQORInfoBackMsg<CQOR208>, CQOR208>);
    CQOR503 logout;
    SQORMsgInfo info;
    info.strEntCode = "ENT0002";
    EXPECT_EQ(logout.SetQORMsgInfoBack(info, 0), 0);
    EXPECT_STREQ(logout.m_strScrAddr, "ENT0002");
}

// ---- FromString ------------------------------------------------------------

class FromStringTest : public QormsgTest {
protected:
    // Parses and returns the object; the printed line goes to out.
    std::unique_ptr<CBaseQOR> ParseCapturing(const std::string& text, std::string& out)
    {
        // The output is handed out even when no object comes back, since the printed line is then
        // the only trace of the reason.
        testing::internal::CaptureStdout();
        std::unique_ptr<CBaseQOR> obj(CBaseQOR::FromString(text.c_str(), 0));
        out = testing::internal::GetCapturedStdout();
        return obj;
    }
};

TEST_F(FromStringTest, TextsWithoutAnObject)
{
    // Four ways to get a null result: a type no class is registered for, a text without a header
    // block, a header where the body should be, and a declared length that is wrong. The last one
    // overwrites the six-digit length field at offset 4 with 000001.
    struct {
        std::string text;
        const char* line;
    } cases[] = {
        {WholeText(SampleHeader("998"), "{2::CLZ:1}"), "报文解析异常：错误码2001,错误信息报文解析指针为空\n"},
        {"{2::CLZ:1}", "报文解析异常：错误码2001,错误信息报文解析指针为空\n"},
        {WholeText(SampleHeader("001"), SampleHeader("001")), "报文解析异常：错误码-1,错误信息报头块重复\n"},
        {SampleMessage("001").replace(4, 6, "000001"),
         "报文解析异常：错误码-1,错误信息报头中报文长度与报文实际长度不符\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(ParseCapturing(c.text, out), nullptr);
        EXPECT_EQ(out, c.line);
    }
}

// A text with bytes that are not GBK, or with a bank number that is not
// digits, is a refused body (status 1, the reason in the error text); a
// header that is not GBK names no sender and gives no object.
TEST_F(FromStringTest, TextsThatAreNotGbkOrMisfitTheirKind)
{
    const std::string sample = SampleMessage("001");
    // Exchanges a piece of the whole text, header included, and then writes the new size into the
    // length field. Without that step every case that changes the size would end at the length
    // check with no object. Adding one byte to a text of, say, 400 bytes gives 000401.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string t = sample;
        t.replace(t.find(from), from.size(), to);
        char len[7];
        snprintf(len, sizeof len, "%06zu", t.size());
        return t.replace(4, 6, len);
    };
    // A GBK character of two bytes needs a second byte from 0x40 on. A colon is 0x3A, so \x81
    // before it fails at once. A closing brace is 0x7D, so \xBB and the brace form a valid pair;
    // that half character is only noticed when the value is looked at by itself, hence the reason
    // naming tag 72C.
    struct {
        const char* name;
        std::string text;
        const char* reason;  // "" when no object is made
    } cases[] = {
        {"lead byte before a colon", with(":59A:李四", ":59A:李四\x81"), "报文第"},
        {"code without a character", with(":50A:张三", ":50A:\xaa\xa1"), "字节起不是GBK字符[\\xAA"},
        {"half character at a value's end", with(":72C:a%3Ab}", ":72C:b\xbb}"), "TAG[72C]的值不是GBK字符[\\xBB]"},
        {"letter in a bank number", with(":RBN:20000002", ":RBN:2000000A"), "格式错误"},
        {"sign in a bank number", with(":SBN:10000001", ":SBN:-0000001"), "格式错误"},
        {"byte in the header's sender", with("B001    10000001", "B001    1000000\x81"), ""},
    };
    for (const auto& c : cases) {
        std::string out;
        auto obj = ParseCapturing(c.text, out);
        // The empty reason marks the header case: no object exists that could carry an error text,
        // so the printed line is checked instead.
        if (*c.reason == '\0') {
            EXPECT_EQ(obj, nullptr) << c.name;
            EXPECT_EQ(out, "报文解析异常：错误码2002,错误信息报文头含非GBK字符\n") << c.name;
            continue;
        }
        ASSERT_NE(obj, nullptr) << c.name;
        EXPECT_EQ(obj->m_nStatus, 1) << c.name;
        // Only a fragment is searched for, as the full reason contains byte positions or values
        // that differ from case to case.
        EXPECT_NE(std::string(obj->m_strErrMsg).find(c.reason), std::string::npos) << c.name << obj->m_strErrMsg;
    }
    // Padded bank numbers, as the system writes them, still read.
    std::string out;
    auto obj = ParseCapturing(sample, out);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->m_nStatus, 0);
}

// A byte that is not GBK in a password, at any offset of its value, in the
// text or in its body file: the refusal names where it lies and shows the
// bytes from it on as the mask shows them, never a byte of a password (of
// that one, or of the ones after it); a half character at a password's end
// is refused by its tag, its byte masked. A plain tag's bytes are shown as
// they stand, the password after them masked.
TEST_F(FromStringTest, RefusalsShowNoByteOfAPassword)
{
    // No byte of it stands elsewhere in a text or in a refusal.
    const std::string kSecret = "qwmyzjkv";
    const std::string kTags[] = {"LPW", "LPN", "PPD"};
    // The tag block: tag `bad` first (last with `last`), its value's byte at
    // `at` replaced by `byte`, the other passwords after it; with `masked`
    // the passwords as the mask shows them.
    struct Block {
        std::string plain, bad;
        size_t at;
        std::string byte;
        bool last;
    };
    // Builds the block as sent or, with masked set, as a refusal may show it. Both forms have the
    // same length because each password byte becomes one asterisk, so an offset found in one is
    // valid in the other.
    const auto block = [&](const Block& b, bool masked) {
        std::vector<std::string> order;
        for (const std::string& tag : kTags)
            if (tag != b.bad)
                order.push_back(tag);
        // Puts the damaged tag in front, where the other passwords follow directly and could leak,
        // or at the end, where its value touches the closing brace. An empty bad damages no
        // password, since no tag has an empty name.
        order.insert(b.last ? order.end() : order.begin(), b.bad.empty() ? kTags[0] : b.bad);
        std::string text = "{2::SBN:10000001      :CLZ:1:WD0:20240305:RMK:" + b.plain;
        for (const std::string& tag : order) {
            std::string value = kSecret;
            if (tag == b.bad)
                value.replace(b.at, 1, b.byte);
            text += ":" + tag + ":" + (masked ? std::string(value.size(), '*') : value);
        }
        return text + "}";
    };
    // Expects the complete refusal and then looks for each letter of the password singly, so that
    // even one leaked character fails. That works only while no such letter occurs in the expected
    // wording itself.
    const auto check = [&](const std::string& text, const std::string& want, const std::string& name) {
        std::string out;
        auto obj = ParseCapturing(text, out);
        ASSERT_NE(obj, nullptr) << name;
        EXPECT_EQ(obj->m_nStatus, 1) << name;
        const std::string shown(obj->m_strErrMsg);
        EXPECT_EQ(shown, kIdFrame + want + "]") << name;
        for (char c : kSecret)
            EXPECT_EQ(shown.find(c), std::string::npos) << name << " " << c << "\n" << shown;
    };
    const std::string header = SampleHeader("501");
    const std::string path = bodyDir_ + "/login.mbd";
    // Puts the block into a file in the body folder and returns a text that only refers to it.
    // Each call overwrites the same file, so the returned text must be parsed before the next
    // call.
    const auto inFile = [&](const std::string& body) {
        vorn::test::writeFile(path, body);
        return WholeText(header, "{F:" + path + "}");
    };
    // Refusals count bytes from 1, while find counts from 0.
    const auto offset = [](size_t at) { return std::to_string(at + 1); };
    for (const std::string& tag : kTags) {
        // Every offset is tried because the window of shown bytes starts at the bad byte and so
        // moves across the password's end into the tags behind it.
        for (size_t at = 0; at < kSecret.size(); ++at) {
            // Neither 0x80 nor 0xFF can begin a two-byte GBK character, so both are refused
            // wherever they stand, whatever follows.
            for (const char* byte : {"\x80", "\xff"}) {
                const std::string name = tag + " at " + std::to_string(at) + " " + (*byte == '\x80' ? "80" : "FF");
                const Block b{.plain = "abc", .bad = tag, .at = at, .byte = byte, .last = false};
                const std::string text = WholeText(header, block(b, false));
                const std::string masked = WholeText(header, block(b, true));
                const size_t inText = text.find(byte);
                // The refusal shows eight bytes from the bad one on. With the last byte of LPW
                // damaged, these are one asterisk, ":LPN:" and two asterisks: the next password is
                // masked as well.
                check(text, "报文第" + offset(inText) + "字节起不是GBK字符[" + masked.substr(inText, 8) + "]", name);
                const std::string body = block(b, false);
                // In a body file the position counts from the start of the file and not of the
                // message. With the first byte of LPW damaged, 54 bytes stand before it, so the
                // refusal names byte 55.
                const size_t inBody = body.find(byte);
                check(inFile(body),
                      "501报文:报文体文件第" + offset(inBody) + "字节起不是GBK字符[" + block(b, true).substr(inBody, 8) + "]",
                      name + " in the body file");
            }
        }
        // A lead byte at the password's end pairs with the block's '}'.
        const Block half{.plain = "abc", .bad = tag, .at = kSecret.size() - 1, .byte = "\x81", .last = true};
        // \x81 and the brace 0x7D are a valid pair, so this refusal names the tag instead of a
        // position, and it shows a single asterisk for the one byte.
        check(WholeText(header, block(half, false)), "TAG[" + tag + "]的值不是GBK字符[*]", tag + " half");
        check(inFile(block(half, false)), "TAG[" + tag + "]的值不是GBK字符[*]", tag + " half in the body file");
    }
    // The control: a plain tag's byte, shown as before; the password after it is not.
    const Block plain{.plain = "abc\x81", .bad = "", .at = 0, .byte = "", .last = false};
    const std::string text = WholeText(header, block(plain, false));
    // The plain tag's byte appears as \x81. It counts as one of the eight bytes shown, so five
    // bytes of ":LPW:" and two asterisks complete the window.
    check(text, "报文第" + offset(text.find('\x81')) + "字节起不是GBK字符[\\x81:LPW:**]", "plain");
    check(inFile(block(plain, false)),
          "501报文:报文体文件第" + offset(block(plain, false).find('\x81')) + "字节起不是GBK字符[\\x81:LPW:**]",
          "plain in the body file");
}

TEST_F(FromStringTest, InitiatorOtherThanBankIsMarked)
{
    std::string sample = SampleMessage("001");
    // Cuts the body out of the sample: 142 bytes of header in front and 36 of trailer behind, 178
    // together. The same body then goes under a header whose initiator mark is S.
    std::string text = WholeText(SampleHeader("001", 'S'), sample.substr(142, sample.size() - 178));
    std::string out;
    auto obj = ParseCapturing(text, out);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->m_nStatus, 1);
    // Unlike in the intact samples, the second status is set too, although the body itself is
    // unchanged.
    EXPECT_EQ(obj->m_nMacStatus, 1);
    EXPECT_EQ(std::string(obj->m_strErrMsg), kIdFrame + "报文头发起方子系统识别标志[S]非法]");
}

TEST_F(FromStringTest, BodyFileThatCannotBeRead)
{
    std::string fifo = work_.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A missing file, a named pipe and a folder all end in the same error text; the reason does
    // not tell them apart.
    for (const std::string& path : {std::string("/no/such/body.mbd"), fifo, bodyDir_}) {
        std::string out;
        auto obj = ParseCapturing(WholeText(SampleHeader("001"), "{F:" + path + "}"), out);
        ASSERT_NE(obj, nullptr) << path;
        EXPECT_EQ(obj->m_nStatus, 1);
        EXPECT_EQ(std::string(obj->m_strErrMsg), kIdFrame + "001报文:读取报文体失败]");
        // The flag records that the text had a file block, not that its file could be read.
        EXPECT_TRUE(obj->m_bExistFileBlock);
    }
    // A body file that is no tag block.
    vorn::test::writeFile(work_.file("junk.mbd"), "not a tag block");
    std::string out;
    auto obj = ParseCapturing(WholeText(SampleHeader("001"), "{F:" + work_.file("junk.mbd") + "}"), out);
    EXPECT_EQ(std::string(obj->m_strErrMsg), kIdFrame + "001报文:读取报文体失败]");
}

// A file block is read only when it names a file of the message or body
// folder, as it really is: for a received text, the local copy of the file
// that came with it. Any other file is no body the text can have.
TEST_F(FromStringTest, BodyFileOutsideTheMessageAndBodyFoldersIsNotRead)
{
    const std::string msgDir = work_.mkdir("msg");
    // Makes this folder the message folder for the texts parsed below; the body folder exists
    // already. It has to be set before the first parse.
    setenv("QORSMSGPATH", msgDir.c_str(), 1);
    std::string sample = SampleMessage("001");
    const std::string body = sample.substr(142, sample.size() - 178);
    work_.mkdir("away");
    // All four files hold the same valid body, so whether one is read depends on its place alone.
    for (const char* name : {"msg/copy.MQ", "body/own.mbd", "outside.mbd", "away/far.mbd"})
        vorn::test::writeFile(work_.file(name), body);
    // A relative link target is resolved from the folder the link is in: from msg,
    // "../outside.mbd" is the file beside that folder.
    ASSERT_EQ(symlink("../outside.mbd", work_.file("msg/link.MQ").c_str()), 0);
    // The file is judged as it was opened: a link at the path is refused
    // even when it stays inside (it could be swapped for one that leads out
    // between a check and the open), and a folder on the way that leads out
    // takes the file out.
    ASSERT_EQ(symlink("copy.MQ", work_.file("msg/inlink.MQ").c_str()), 0);
    // Makes msg/via/far.mbd look like a file of the message folder although it opens away/far.mbd.
    ASSERT_EQ(symlink("../away", work_.file("msg/via").c_str()), 0);
    // A named pipe inside an allowed folder has the right place but is no regular file. Opening
    // one for reading normally waits for a writer, so a reader that does not guard against this
    // would hang here.
    ASSERT_EQ(mkfifo(work_.file("msg/fifo.MQ").c_str(), 0600), 0);
    // Only the two plain files inside the folders may be read. The path with ".." begins with the
    // message folder's name, so a comparison of path beginnings would let it through.
    struct {
        std::string path;
        bool read;
    } cases[] = {
        {work_.file("msg/copy.MQ"), true},
        {work_.file("body/own.mbd"), true},
        {work_.file("outside.mbd"), false},
        {msgDir + "/../outside.mbd", false},
        {work_.file("msg/link.MQ"), false},
        {work_.file("msg/inlink.MQ"), false},
        {work_.file("msg/via/far.mbd"), false},
        {work_.file("msg/fifo.MQ"), false},
    };
    for (const auto& c : cases) {
        std::string out;
        auto obj = ParseCapturing(WholeText(SampleHeader("001"), "{F:" + c.path + "}"), out);
        ASSERT_NE(obj, nullptr) << c.path;
        EXPECT_EQ(obj->m_nStatus, c.read ? 0 : 1) << c.path << obj->m_strErrMsg;
        if (!c.read) {
            EXPECT_EQ(std::string(obj->m_strErrMsg), kIdFrame + "001报文:读取报文体失败]") << c.path;
        }
    }
    unsetenv("QORSMSGPATH");
}

TEST_F(FromStringTest, TextWithoutTagBlockMissesItsFirstTag)
{
    std::string out;
    // An empty body is not an error of its own: reading starts as usual and fails at the first
    // mandatory tag in the list of type 009, which is CLZ.
    auto obj = ParseCapturing(WholeText(SampleHeader("009"), ""), out);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(std::string(obj->m_strErrMsg), kIdFrame + "缺少TAG(CLZ)]");
}

TEST_F(FromStringTest, LargeBodyTravelsInABodyFile)
{
    auto msg = ParseAs<CQOR001>(SampleMessage("001"));
    ASSERT_NE(msg, nullptr);
    // Large enough that the body goes into a file instead of the text. The five characters placed
    // at offset 100 keep the length at 21000 and include the reserved ones, so escaping is
    // exercised in the file as well.
    std::string big(21000, 'b');
    big.replace(100, 5, "a:{}%");
    msg->m_strOverHead = big.c_str();
    std::string text = Write(*msg);
    CString path;
    ASSERT_EQ(msg->GetBodyFilePath(path), 0);
    EXPECT_TRUE(msg->m_bExistFileBlock);
    // Between the header and the trailer only the reference to the file is left.
    EXPECT_EQ(text.substr(142, text.size() - 178), "{F:" + std::string(path) + "}");

    auto back = ParseAs<CQOR001>(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nStatus, 0) << back->m_strErrMsg;
    // The value read from the file is complete and unescaped, equal to what was set before
    // writing.
    EXPECT_EQ(std::string(back->m_strOverHead), big);
    EXPECT_STREQ(back->m_strFilePath, path);
    // Written again, the object keeps its body file.
    EXPECT_EQ(Write(*back), text);
}

// ---- factory ---------------------------------------------------------------

TEST(Factory, EveryTypeCreatesItsClass)
{
    struct {
        const char* key;
        const std::type_info& type;
    } cases[] = {
        {"001", typeid(CQOR001)}, {"002", typeid(CQOR002)}, {"003", typeid(CQOR003)},
        {"004", typeid(CQOR004)}, {"006", typeid(CQOR006)}, {"007", typeid(CQOR007)},
        {"009", typeid(CQOR009)}, {"011", typeid(CQOR011)}, {"012", typeid(CQOR012)},
        {"013", typeid(CQOR013)}, {"016", typeid(CQOR016)}, {"017", typeid(CQOR017)},
        {"031", typeid(CQOR031)}, {"033", typeid(CQOR033)}, {"037", typeid(CQOR037)},
        {"099", typeid(CQOR099)}, {"209", typeid(CQOR209)}, {"999", typeid(CQOR999)},
        {"101", typeid(CQOR101)}, {"102", typeid(CQOR102)}, {"201", typeid(CQOR201)},
        {"202", typeid(CQOR202)}, {"207", typeid(CQOR207)}, {"208", typeid(CQOR208)},
        {"501", typeid(CQOR501)}, {"502", typeid(CQOR502)}, {"503", typeid(CQOR503)},
        {"504", typeid(CQOR504)}, {"418", typeid(CQOR418)}, {"505", typeid(CQOR505)},
        {"642", typeid(CQOR642)}, {"702", typeid(CQOR702)}, {"704", typeid(CQOR704)},
        {"713", typeid(CQOR713)}, {"513", typeid(CQOR513)}, {"706", typeid(CQOR706)},
        {"751", typeid(CQOR751)},
    };
    // Several of these constructors print lines, which are kept out of the test output.
    testing::internal::CaptureStdout();
    for (const auto& c : cases) {
        std::unique_ptr<CBaseQOR> a(CreateQORMsgObject(c.key));
        // A second call must give a second object. Callers own and delete what they get, so a
        // shared instance would be deleted twice.
        std::unique_ptr<CBaseQOR> b(CreateQORMsgObject(c.key));
        ASSERT_NE(a, nullptr) << c.key;
        // Compares the exact dynamic type; a dynamic_cast would also accept a class derived from
        // the expected one.
        EXPECT_TRUE(typeid(*a) == c.type) << c.key;
        EXPECT_NE(a.get(), b.get());
    }
    testing::internal::GetCapturedStdout();
    // Keys match as a whole: a short form, a trailing blank and the empty string find nothing, and
    // a null key gives null as well.
    for (const char* key : {"", "1", "001 ", "000", "599"})
        EXPECT_EQ(CreateQORMsgObject(key), nullptr) << key;
    EXPECT_EQ(CreateQORMsgObject(nullptr), nullptr);
}

namespace {
// A creator with a key of the test's choice. Constructing it is enough to register it, and its end
// removes the entry, so its scope decides how long the key exists. It makes a CQOR999, which
// differs from the class behind key 001 and prints nothing when constructed.
struct ProbeCreator : CQORCreatorBase {
    explicit ProbeCreator(const char* key) : CQORCreatorBase(key) {}
    CBaseQOR* Create() override { return new CQOR999; }
};
} // namespace

TEST(Factory, RegistryEntries)
{
    CQORFactory& f = CQORFactory::GetQORFactory();
    EXPECT_EQ(f.AddObjectMap("", reinterpret_cast<CQORCreatorBase*>(&f)), -1);
    EXPECT_EQ(f.AddObjectMap(nullptr, reinterpret_cast<CQORCreatorBase*>(&f)), -1);
    // An entry without a creator is refused, and the key stays unknown, as the next check shows.
    EXPECT_EQ(f.AddObjectMap("777", nullptr), -1);
    EXPECT_EQ(CreateQORMsgObject("777"), nullptr);
    EXPECT_EQ(f.DelObjectMap(reinterpret_cast<CQORCreatorBase*>(&f)), -1);
    {
        // The inner block limits the lifetime of both creators, so that the check after it sees
        // the registry without them.
        ProbeCreator probe("777");
        std::unique_ptr<CBaseQOR> obj(CreateQORMsgObject("777"));
        EXPECT_NE(dynamic_cast<CQOR999*>(obj.get()), nullptr);
        // A second entry of a registered key is never found.
        ProbeCreator shadow("001");
        // The object made here is a CQOR001, whose constructor prints; a CQOR999 would mean that
        // the later entry had replaced the first.
        testing::internal::CaptureStdout();
        std::unique_ptr<CBaseQOR> first(CreateQORMsgObject("001"));
        testing::internal::GetCapturedStdout();
        EXPECT_NE(dynamic_cast<CQOR001*>(first.get()), nullptr);
    }
    // Each creator removed its own entry at its end.
    EXPECT_EQ(CreateQORMsgObject("777"), nullptr);
}
