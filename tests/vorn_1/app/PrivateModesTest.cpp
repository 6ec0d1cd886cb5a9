// What the centre keeps of a bank's data is readable by the centre's user
// alone: through a login whose body came as the attached file, a detail
// download and a pass each of Outflow and Clockwork, every file of the table
// is 0600 and every folder the programs made 0700, with the programs' umask
// at the usual 022; the handlings themselves are as before (the 502, the
// received copy byte for byte, the 614 and its body file, the task done).

#include <filesystem>
#include <regex>
#include <sys/stat.h>

#include "KillFixture.h"
#include "ServiceTexts.h"

#include "vorn_test/support.h"

namespace credit_test {
namespace {

namespace fs = std::filesystem;
using vorn::test::BackgroundProcess;
using vorn::test::CentreWork;
using vorn::test::MqMessage;

// The folders the programs make for themselves in this test: the fixture's
// empty ones are removed before any program starts.
const char* const kMadeByTheCentre[] = {"log", "msg", "body", "detail"};

// Every path under the folder, relative to it, with its mode ("0600"); a
// path that goes while the walk runs is passed over.
std::map<std::string, std::string> Modes(const std::string& folder)
{
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& e = *it;
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) != 0)
            continue;
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
        out[fs::relative(e.path(), folder).string()] = mode;
    }
    return out;
}

std::string Listing(const std::map<std::string, std::string>& modes)
{
    std::string out;
    for (const auto& [path, mode] : modes)
        out += mode + " " + path + "\n";
    return out;
}

// A 501 whose tag block, password and all, came as the attached file.
std::string LoginWithItsBodyAttached(std::string& body)
{
    const std::string whole = ServiceText("501", B1, C, {{"LPW", "SECRETPW"}});
    const size_t from = whole.find("{2:");
    const size_t tail = whole.find("{C:");
    body = whole.substr(from, tail - from);
    std::string text = whole.substr(0, from) + "{F:/sender/body.mbd}" + whole.substr(tail);
    char len[8];
    std::snprintf(len, sizeof len, "%06zu", text.size());
    text.replace(4, 6, len);
    return text;
}

class PrivateModesTest : public CreditCentreTest {
protected:
    void SetUp() override
    {
        // The programs inherit it: with 022, a file asked for as 0666 is
        // 0644 and a folder asked for as 0777 is 0755, readable by all.
        ::umask(022);
        centre = std::make_unique<CentreWork>();
        for (const char* dir : kMadeByTheCentre)
            fs::remove(centre->file(dir));
        centre->loadConfig();
        // The receiver stops once, when the download has begun its detail
        // file (before the first read of the transfers it lists), so the
        // file is seen before it is turned into the body file and removed.
        vorn::test::Env env = centre->env();
        env["LD_PRELOAD"] = vorn::test::binPath("libkillpoint.so");
        env["KILL_STOP_AT"] = "sql:CREDITINFO:1";
        inbounder.start("Inbounder", {CentreWork::kRecvQueue}, env, centre->path(), false);
    }

    // A program of the centre under a path of its own (the single-instance
    // checks of parallel tests never count it), started on this work folder.
    void Start(BackgroundProcess& proc, const std::string& name)
    {
        const std::string prog = centre->file(name);
        fs::create_symlink(vorn::test::binPath(name), prog);
        proc.start(prog, {}, centre->env(), centre->path(), false);
    }
};

TEST_F(PrivateModesTest, WhatTheCentreKeepsIsReadableByItsUserAlone)
{
    // The login, refused for its password as ever.
    std::string loginBody;
    const std::string login = LoginWithItsBodyAttached(loginBody);
    const std::string attach = centre->file("tmp/login-body.mbd");
    vorn::test::writeFile(attach, loginBody);
    centre->put(CentreWork::kRecvQueue, login, attach);
    // The download of yesterday's detail of one transfer.
    Rows("INSERT INTO CREDITINFO (SUBDATE, SNODENO, SNDEQ, RNODENO, REVEQ, MONEY, NETSTATE) VALUES "
         "('20240101', '" + B2 + "', '11', '" + B1 + "', '21', 1, '00')");
    centre->put(CentreWork::kRecvQueue,
                vorn::test::MessageText("613", B1, C,
                                        ":SBN:" + B1 + ":CLZ:00000000000000000000000000000123:WD0:20240101"
                                        ":DLN:1:DLC:1001"));
    ASSERT_TRUE(vorn::test::waitFor([&] { return Stopped(inbounder.pid()); }, 60)) << TraceLog();
    std::map<std::string, std::string> seen = Modes(centre->path());
    ASSERT_EQ(0, kill(inbounder.pid(), SIGCONT));
    Feed({});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Drain(kQueue01), std::vector<std::string>{"502|" + B1 + "|1099|20240101|1"});
    const MqMessage reply = centre->get("QORBNK01FQ");
    ASSERT_TRUE(reply.got) << TraceLog();
    EXPECT_EQ(reply.text.substr(11, 3), "614");
    EXPECT_EQ(TagValue(reply.file, "C42"), "0000");
    EXPECT_EQ(TagValue(reply.file, "DTN"), "1");

    // A task of Outflow's (its trace, and the send log of what it sent)
    // and a pass of Clockwork's.
    Rows("INSERT INTO WAITSINFO (CDATE, CSEQ, TRANSCODE, SNDDATE, SBNKNO) VALUES "
         "('20240102', 1, '505', '20240102', '" + B1 + "')");
    BackgroundProcess outflow, clockwork;
    Start(outflow, "Outflow");
    Start(clockwork, "Clockwork");
    const std::regex clockworkLog("log/[0-9]{8}/Clockwork\\.log");
    ASSERT_TRUE(vorn::test::waitFor(
        [&] {
            for (const auto& [path, mode] : Modes(centre->path()))
                if (std::regex_match(path, clockworkLog))
                    return Rows("SELECT COUNT(*) FROM WAITSINFO") == "0";
            return false;
        },
        60, 100))
        << outflow.err() << clockwork.err();
    outflow.stop();
    clockwork.stop();
    inbounder.stop();
    EXPECT_EQ(Drain(kQueue01), std::vector<std::string>{"505||" + B1 + "|"});
    for (const auto& [path, mode] : Modes(centre->path()))
        seen[path] = mode;

    // What the centre wrote, relative to the work folder, and its mode.
    struct Kept {
        const char* what;
        const char* pattern;
        const char* mode;
    };
    const Kept kept[] = {
        {"the received copy of the login", "msg/[0-9]{15}\\.MQ", "0600"},
        {"the detail file of the download", "detail/[0-9]{15}\\.dtl", "0600"},
        {"the body file of the 614", "body/[0-9]{15}\\.mbd", "0600"},
        {"the receive log", "log/[0-9]{8}/RecvMsg[0-9]{15}\\.log", "0600"},
        {"the send log to the bank under test", "log/[0-9]{8}/10210000000001[0-9]{8}\\.log", "0600"},
        {"the receiver's trace", "log/[0-9]{8}/Inbounder_1\\.log", "0600"},
        {"Outflow's trace", "log/[0-9]{8}/Outflow\\.log", "0600"},
        {"Clockwork's trace", "log/[0-9]{8}/Clockwork\\.log", "0600"},
        {"the log folder", "log", "0700"},
        {"the day's log folder", "log/[0-9]{8}", "0700"},
        {"the received files' folder", "msg", "0700"},
        {"the body files' folder", "body", "0700"},
        {"the detail files' folder", "detail", "0700"},
    };
    for (const Kept& k : kept) {
        const std::regex re(k.pattern);
        int found = 0;
        for (const auto& [path, mode] : seen) {
            if (!std::regex_match(path, re))
                continue;
            ++found;
            EXPECT_EQ(mode, k.mode) << k.what << ": " << path;
        }
        EXPECT_GT(found, 0) << k.what << " (" << k.pattern << ") was not seen\n" << Listing(seen);
    }

    // The copy holds what came, password and all: only its mode is new.
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(centre->file("msg")))
        copies.push_back(vorn::test::readFile(entry.path()));
    EXPECT_EQ(copies, std::vector<std::string>{loginBody});
}

} // namespace
} // namespace credit_test
