// The C program that uses only the MQI compiles as C (it is built by this
// folder) and runs against the library; the header's structures, default
// initialisers and constants are the documented ones, so a program written
// against the MQI's documentation behaves the same here.
#include <cstddef>
#include <cstring>

#include "MqTestKit.h"

using namespace mqtest;

namespace {

class CProgram : public QmgrTest {};

TEST_F(CProgram, RunsAgainstTheLibrary)
{
    // The program opens Q.C but does not create it. Q.MISSING stays undefined on purpose: the
    // program expects its distribution list to open only in part.
    define("Q.C");
    auto r = vorn::test::runProgram("mqi_c_client", {}, {{"MQ_ROOT", root_}});
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_EQ("ok\n", r.out);
    // The program puts one message, backs out its first get and takes the message for good with
    // the second, so nothing may be left.
    EXPECT_EQ(0, depth("Q.C"));
}

TEST(Header, StructureLayoutsAreTheDocumentedOnes)
{
    // Offsets and sizes fixed by the field widths the MQI documents; the
    // stored descriptor and a version 1 caller depend on them.
    struct Field {
        const char* name;
        // `offset` is the measured value, which is a sizeof in the rows named as a size.
        size_t offset, want;
    };
    // The rows check each other through the field widths. MsgId at 48 plus 24 bytes gives CorrelId
    // at 72, and another 24 gives BackoutCount at 96. GroupId at 324 plus 24, then four 4-byte
    // fields, gives the full 364. An offset marked as a version size is where the first field of
    // the next version starts, so the older structure ends there.
    const Field fields[] = {
        {"MQMD size (version 2)", sizeof(MQMD), 364},
        {"MQMD.Format", offsetof(MQMD, Format), 32},
        {"MQMD.MsgId", offsetof(MQMD, MsgId), 48},
        {"MQMD.CorrelId", offsetof(MQMD, CorrelId), 72},
        {"MQMD.BackoutCount", offsetof(MQMD, BackoutCount), 96},
        {"MQMD.ReplyToQ", offsetof(MQMD, ReplyToQ), 100},
        {"MQMD.PutApplName", offsetof(MQMD, PutApplName), 276},
        {"MQMD.GroupId (version 1 size)", offsetof(MQMD, GroupId), 324},
        {"MQMD.Offset", offsetof(MQMD, Offset), 352},
        {"MQMD.OriginalLength", offsetof(MQMD, OriginalLength), 360},
        {"MQGMO.ResolvedQName", offsetof(MQGMO, ResolvedQName), 24},
        {"MQGMO.MatchOptions (version 1 size)", offsetof(MQGMO, MatchOptions), 72},
        {"MQGMO.SegmentStatus", offsetof(MQGMO, SegmentStatus), 77},
        {"MQGMO.MsgToken (version 2 size)", offsetof(MQGMO, MsgToken), 80},
        {"MQOD.ObjectName", offsetof(MQOD, ObjectName), 12},
        {"MQOD.DynamicQName", offsetof(MQOD, DynamicQName), 108},
        {"MQOR size", sizeof(MQOR), 96},
        {"MQPMO.Timeout", offsetof(MQPMO, Timeout), 12},
    };
    // EXPECT rather than ASSERT, so one run reports every field that moved, by name.
    for (const Field& f : fields)
        EXPECT_EQ(f.want, f.offset) << f.name;
}

TEST(Header, DefaultInitialisersAndConstantsAreTheDocumentedOnes)
{
    // The expected values are written as plain numbers, not as the header's own names, so a wrong
    // constant cannot agree with itself.
    MQMD md = {MQMD_DEFAULT};
    // StrucId is four characters without a terminator, and its trailing blanks count, so it is
    // compared as bytes.
    EXPECT_EQ(0, std::memcmp(md.StrucId, "MD  ", 4));
    EXPECT_EQ(1, md.Version);
    EXPECT_EQ(8, md.MsgType);
    EXPECT_EQ(-1, md.Expiry);
    EXPECT_EQ(546, md.Encoding);
    EXPECT_EQ(0, std::memcmp(md.Format, "        ", 8));
    EXPECT_EQ(-1, md.Priority);
    EXPECT_EQ(2, md.Persistence);
    EXPECT_EQ(0, std::memcmp(md.MsgId, std::string(24, '\0').data(), 24));
    EXPECT_EQ(1, md.MsgSeqNumber);
    EXPECT_EQ(-1, md.OriginalLength);

    MQGMO gmo = {MQGMO_DEFAULT};
    EXPECT_EQ(0, std::memcmp(gmo.StrucId, "GMO ", 4));
    EXPECT_EQ(1, gmo.Version);
    EXPECT_EQ(0, gmo.Options);
    // 3 is match on MsgId (1) plus match on CorrelId (2). With both fields all zero, as
    // MQMD_DEFAULT leaves them, a get takes any message.
    EXPECT_EQ(3, gmo.MatchOptions);
    EXPECT_EQ(' ', gmo.GroupStatus);
    EXPECT_EQ(' ', gmo.SegmentStatus);

    MQPMO pmo = {MQPMO_DEFAULT};
    EXPECT_EQ(0, std::memcmp(pmo.StrucId, "PMO ", 4));
    EXPECT_EQ(1, pmo.Version);
    EXPECT_EQ(0, pmo.Options);
    EXPECT_EQ(-1, pmo.Timeout);

    MQOD od = {MQOD_DEFAULT};
    EXPECT_EQ(0, std::memcmp(od.StrucId, "OD  ", 4));
    EXPECT_EQ(1, od.Version);
    EXPECT_EQ(1, od.ObjectType);

    struct Constant {
        const char* name;
        long value, want;
    };
    // Option values are single bits that callers combine, for example MQGMO_WAIT | MQGMO_SYNCPOINT
    // is 0x3, so a wrong one would switch on another option. The same bit can mean different
    // things to different calls: 0x1 is a wait for MQGET but input for MQOPEN. Reason codes are
    // plain numbers, compared whole.
    const Constant constants[] = {
        {"MQGMO_WAIT", MQGMO_WAIT, 0x1},
        {"MQGMO_SYNCPOINT", MQGMO_SYNCPOINT, 0x2},
        {"MQGMO_NO_SYNCPOINT", MQGMO_NO_SYNCPOINT, 0x4},
        {"MQGMO_BROWSE_FIRST", MQGMO_BROWSE_FIRST, 0x10},
        {"MQGMO_BROWSE_NEXT", MQGMO_BROWSE_NEXT, 0x20},
        {"MQGMO_ACCEPT_TRUNCATED_MSG", MQGMO_ACCEPT_TRUNCATED_MSG, 0x40},
        {"MQGMO_LOGICAL_ORDER", MQGMO_LOGICAL_ORDER, 0x8000},
        {"MQGMO_ALL_MSGS_AVAILABLE", MQGMO_ALL_MSGS_AVAILABLE, 0x20000},
        {"MQGMO_ALL_SEGMENTS_AVAILABLE", MQGMO_ALL_SEGMENTS_AVAILABLE, 0x40000},
        {"MQPMO_SYNCPOINT", MQPMO_SYNCPOINT, 0x2},
        {"MQPMO_NO_SYNCPOINT", MQPMO_NO_SYNCPOINT, 0x4},
        {"MQPMO_LOGICAL_ORDER", MQPMO_LOGICAL_ORDER, 0x8000},
        {"MQOO_INPUT_AS_Q_DEF", MQOO_INPUT_AS_Q_DEF, 0x1},
        {"MQOO_BROWSE", MQOO_BROWSE, 0x8},
        {"MQOO_OUTPUT", MQOO_OUTPUT, 0x10},
        {"MQOO_FAIL_IF_QUIESCING", MQOO_FAIL_IF_QUIESCING, 0x2000},
        {"MQMO_MATCH_MSG_ID", MQMO_MATCH_MSG_ID, 0x1},
        {"MQMF_SEGMENT", MQMF_SEGMENT, 0x2},
        {"MQMF_LAST_SEGMENT", MQMF_LAST_SEGMENT, 0x4},
        {"MQRC_ALREADY_CONNECTED", MQRC_ALREADY_CONNECTED, 2002},
        {"MQRC_HCONN_ERROR", MQRC_HCONN_ERROR, 2018},
        {"MQRC_HOBJ_ERROR", MQRC_HOBJ_ERROR, 2019},
        {"MQRC_MSG_TOO_BIG_FOR_Q", MQRC_MSG_TOO_BIG_FOR_Q, 2030},
        {"MQRC_NO_MSG_AVAILABLE", MQRC_NO_MSG_AVAILABLE, 2033},
        {"MQRC_Q_FULL", MQRC_Q_FULL, 2053},
        {"MQRC_Q_MGR_NAME_ERROR", MQRC_Q_MGR_NAME_ERROR, 2058},
        {"MQRC_TRUNCATED_MSG_ACCEPTED", MQRC_TRUNCATED_MSG_ACCEPTED, 2079},
        {"MQRC_TRUNCATED_MSG_FAILED", MQRC_TRUNCATED_MSG_FAILED, 2080},
        {"MQRC_UNKNOWN_OBJECT_NAME", MQRC_UNKNOWN_OBJECT_NAME, 2085},
    };
    // Both sides are long, so the flags and the reason codes go through one comparison without
    // sign or width differences.
    for (const Constant& k : constants)
        EXPECT_EQ(k.want, k.value) << k.name;
}

} // namespace
