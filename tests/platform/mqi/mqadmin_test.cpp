// mqadmin: its fixed command line, and a text with an attached file sent
// and received exactly as the system's MQ agent sends and receives it.
#include <cstring>
#include <fstream>
#include <random>

#include "MqTestKit.h"

using namespace mqtest;
using vorn::test::readFile;
using vorn::test::writeFile;

namespace {

// Runs the mqadmin program against the store of the fixture's queue manager QM1 and checks its
// exit code, its output and what it leaves on the queues. A put with a file is read back in two
// ways: by mqadmin's own get, which joins the pieces again, and by a plain Client, which sees each
// physical message. The command table and the waiting get then fix the exit codes that scripts can
// rely on: 0 done, 1 failed with a text on stderr, 2 no message.
class Mqadmin : public QmgrTest {
protected:
    void SetUp() override
    {
        QmgrTest::SetUp();
        define("Q.IN");
    }
    std::string randomFile(const std::string& name, size_t size)
    {
        // Seeded with the size, so a given size yields the same bytes on every run and a failure
        // can be repeated.
        std::mt19937 gen(static_cast<unsigned>(size));
        std::string data(size, '\0');
        for (char& ch : data)
            ch = static_cast<char>(gen());
        std::string path = dir_.file(name);
        writeFile(path, data);
        return path;
    }
};

TEST_F(Mqadmin, TextWithA100000ByteFileRoundTripsByteExact)
{
    std::string file = randomFile("body.bin", 100000);
    const std::string text = "{1:中文报文 with GBK bytes}";
    auto put = mqadmin({"put", "QM1", "Q.IN", "--msgid", "REF0001", "--attach", file, text});
    ASSERT_EQ(0, put.exitCode) << put.err;

    auto got = mqadmin({"get", "QM1", "Q.IN", "--attach-out", dir_.file("received.bin")});
    ASSERT_EQ(0, got.exitCode) << got.err;
    // Compared whole, so a newline added to the text by get would fail here.
    EXPECT_EQ(text, got.out);
    EXPECT_EQ(readFile(file), readFile(dir_.file("received.bin")));
    EXPECT_EQ(0, depth("Q.IN"));
}

TEST_F(Mqadmin, AttachedFileIsSegmentedAsTheAgentSendsIt)
{
    // Physical messages of one logical message: the text, then the file in
    // 25,600-byte pieces, the first shorter piece (maybe empty) last.
    struct Case {
        size_t fileSize;
        std::vector<MQLONG> pieceLengths; // after the text
    };
    // 100000 bytes are three pieces of 25600 (76800) and a rest of 23200. A file of exactly 25600
    // has no shorter piece of its own, so an empty one ends it.
    for (const Case& k : {Case{0, {0}}, Case{25600, {25600, 0}}, Case{25601, {25600, 1}},
                          Case{100000, {25600, 25600, 25600, 23200}}}) {
        std::string file = randomFile("f" + std::to_string(k.fileSize), k.fileSize);
        ASSERT_EQ(0, mqadmin({"put", "QM1", "Q.IN", "--msgid", "ID-7", "--attach", file, "TEXT"}).exitCode);

        Client c;
        MQHOBJ in = c.open("Q.IN", MQOO_INPUT_AS_Q_DEF | MQOO_BROWSE);
        std::vector<MQLONG> lengths;
        std::string reassembled, group;
        MQLONG offset = 0;
        // One get more than there are pieces, since the text comes first as i == 0.
        for (size_t i = 0; i <= k.pieceLengths.size(); ++i) {
            auto g = c.get(in, MQGMO_NO_SYNCPOINT);
            ASSERT_EQ(MQRC_NONE, g.rc);
            bool last = i == k.pieceLengths.size();
            EXPECT_EQ(last ? MQMF_LAST_SEGMENT : MQMF_SEGMENT, g.md.MsgFlags) << "piece " << i;
            // Five bytes take in the NUL after ID-7, so a longer id that merely starts this way
            // fails.
            EXPECT_EQ(0, std::memcmp(g.md.MsgId, "ID-7\0", 5)) << "every piece carries the id";
            EXPECT_EQ(0, std::memcmp(g.md.Format, MQFMT_STRING, 8));
            EXPECT_EQ(MQPER_PERSISTENT, g.md.Persistence);
            EXPECT_EQ(1, g.md.Priority);
            EXPECT_EQ(MQMT_DATAGRAM, g.md.MsgType);
            EXPECT_EQ(MQEI_UNLIMITED, g.md.Expiry);
            // Checked before this message's length is added. For the 25601-byte file the offsets
            // are 0, 4 (after TEXT) and 25604.
            EXPECT_EQ(offset, g.md.Offset);
            offset += g.dataLength;
            std::string gid(reinterpret_cast<char*>(g.md.GroupId), 24);
            if (i == 0) {
                EXPECT_EQ("TEXT", g.data);
                group = gid;
            } else {
                lengths.push_back(g.dataLength);
                reassembled += g.data;
                EXPECT_EQ(group, gid);
            }
        }
        EXPECT_EQ(k.pieceLengths, lengths) << k.fileSize;
        EXPECT_EQ(readFile(file), reassembled);
        // No message may follow the last piece; this also shows the queue is empty for the next
        // case, which uses it again.
        EXPECT_EQ(MQRC_NO_MSG_AVAILABLE, c.get(in, 0).rc);
    }
}

TEST_F(Mqadmin, CommandLine)
{
    std::string textFile = dir_.file("text.txt");
    writeFile(textFile, "from a file");
    struct Step {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
    };
    // The steps run in order on one store, and later ones rest on earlier ones. Q.TWO holds one
    // message, so the second put fails; its limit of 20 bytes does not bind Q.IN, which takes 21.
    // A browse leaves the depth at 1, and the get after it takes the message.
    const Step steps[] = {
        {{"create", "QM1"}, 1, ""},
        {{"define", "QM1", "Q.IN"}, 1, ""},
        {{"define", "QM1", "Q.TWO", "--maxdepth", "1", "--maxmsgl", "20"}, 0, ""},
        {{"define", "QM1", "bad name!"}, 1, ""},
        {{"define", "NOQM", "Q.X"}, 1, ""},
        {{"list", "QM1"}, 0, "Q.IN 0\nQ.TWO 0\n"},
        {{"get", "QM1", "Q.TWO"}, 2, ""},
        {{"put", "QM1", "Q.TWO", "--file", textFile}, 0, ""},
        {{"put", "QM1", "Q.TWO", "again"}, 1, ""},
        {{"put", "QM1", "Q.IN", std::string(21, 'x')}, 0, ""},
        {{"depth", "QM1", "Q.TWO"}, 0, "1\n"},
        {{"get", "QM1", "Q.TWO", "--browse"}, 0, "from a file"},
        {{"depth", "QM1", "Q.TWO"}, 0, "1\n"},
        {{"get", "QM1", "Q.TWO", "--wait", "1"}, 0, "from a file"},
        {{"clear", "QM1", "Q.IN"}, 0, ""},
        {{"depth", "QM1", "Q.IN"}, 0, "0\n"},
        {{"delete", "QM1", "Q.TWO"}, 0, ""},
        {{"depth", "QM1", "Q.TWO"}, 1, ""},
        {{"put", "QM1", "Q.TWO", "x"}, 1, ""},
        {{"get", "QM1"}, 1, ""},
        {{"frobnicate"}, 1, ""},
    };
    for (const Step& s : steps) {
        auto r = mqadmin(s.args);
        std::string cmd;
        for (const auto& a : s.args)
            cmd += a + " ";
        EXPECT_EQ(s.exitCode, r.exitCode) << cmd << r.err;
        EXPECT_EQ(s.out, r.out) << cmd;
        // Exit code 2 is left out: an empty queue need not be explained on stderr.
        if (s.exitCode == 1) {
            EXPECT_FALSE(r.err.empty()) << cmd;
        }
    }
}

TEST_F(Mqadmin, GetWaitsForAMessage)
{
    vorn::test::BackgroundProcess waiter;
    waiter.start("mqadmin", {"get", "QM1", "Q.IN", "--wait", "10"}, {{"MQ_ROOT", root_}});
    // The put must come after the get has begun to wait; otherwise the get could find the message
    // at once and the test would show nothing about waiting.
    ASSERT_TRUE(waitForWaiter("Q.IN")) << waiter.err();
    ASSERT_EQ(0, mqadmin({"put", "QM1", "Q.IN", "late"}).exitCode);
    auto r = waiter.wait(5);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("late", r.out);

    // Q.IN is empty again, so this get runs out its half second. Only the lower bound is checked,
    // so a slow machine cannot fail it.
    int64_t start = monotonicNs();
    EXPECT_EQ(2, mqadmin({"get", "QM1", "Q.IN", "--wait", "0.5"}).exitCode);
    EXPECT_GE((monotonicNs() - start) / 1000000, 500);
}

} // namespace
