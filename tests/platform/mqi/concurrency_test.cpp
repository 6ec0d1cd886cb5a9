// Processes sharing one queue manager. Four producers and four consumers:
// 10,000 requests in, 10,000 replies out, each delivered exactly once;
// producers commit every 10 puts and consumers every 5 request/reply pairs,
// so units of work of several messages compete, and the run stays short.
// And the load of the centre's end-to-end bench, under which no call fails.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <set>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "MqTestKit.h"

using namespace mqtest;

namespace {

constexpr int kProducers = 4, kConsumers = 4, kPerProducer = 2500;
constexpr int kPutsPerCommit = 10, kPairsPerCommit = 5;

class Concurrency : public QmgrTest {
protected:
    void SetUp() override
    {
        QmgrTest::SetUp();
        define("Q.REQ");
        define("Q.REP");
    }
};

TEST_F(Concurrency, FourByFourProcessesDeliverEveryMessageExactlyOnce)
{
    std::vector<pid_t> kids;
    for (int p = 0; p < kProducers; ++p) {
        kids.push_back(spawn([p] {
            Client c;
            MQHOBJ out = c.open("Q.REQ", MQOO_OUTPUT);
            for (int i = 0; i < kPerProducer; ++i) {
                if (c.put(out, "p" + std::to_string(p) + "-" + std::to_string(i), MQPMO_SYNCPOINT) != MQRC_NONE)
                    return 1;
                if ((i + 1) % kPutsPerCommit == 0 && c.commit() != MQRC_NONE)
                    return 1;
            }
            return c.commit() == MQRC_NONE ? 0 : 1;
        }));
    }
    for (int k = 0; k < kConsumers; ++k) {
        std::string log = dir_.file("consumer-" + std::to_string(k));
        kids.push_back(spawn([log] {
            Client c;
            MQHOBJ in = c.open("Q.REQ", MQOO_INPUT_AS_Q_DEF);
            MQHOBJ out = c.open("Q.REP", MQOO_OUTPUT);
            std::ofstream got(log);
            std::vector<std::string> batch;
            // Requests and their replies are one unit of work; what was
            // committed is logged.
            auto commit = [&] {
                if (c.commit() != MQRC_NONE)
                    return false;
                for (const auto& b : batch)
                    got << b << '\n';
                batch.clear();
                return true;
            };
            for (;;) {
                auto g = c.get(in, MQGMO_SYNCPOINT, 3000);
                if (g.rc == MQRC_NO_MSG_AVAILABLE)
                    return commit() ? 0 : 1;
                if (g.rc != MQRC_NONE || c.put(out, g.data, MQPMO_SYNCPOINT) != MQRC_NONE)
                    return 1;
                batch.push_back(g.data);
                if (batch.size() == kPairsPerCommit && !commit())
                    return 1;
            }
        }));
    }
    for (pid_t pid : kids)
        EXPECT_EQ(0, reap(pid));

    std::set<std::string> expected;
    for (int p = 0; p < kProducers; ++p)
        for (int i = 0; i < kPerProducer; ++i)
            expected.insert("p" + std::to_string(p) + "-" + std::to_string(i));

    std::multiset<std::string> consumed;
    int busyConsumers = 0;
    for (int k = 0; k < kConsumers; ++k) {
        std::ifstream in(dir_.file("consumer-" + std::to_string(k)));
        size_t before = consumed.size();
        for (std::string line; std::getline(in, line);)
            consumed.insert(line);
        busyConsumers += consumed.size() > before;
    }
    EXPECT_EQ(expected.size(), consumed.size());
    EXPECT_EQ(expected, std::set<std::string>(consumed.begin(), consumed.end()));
    EXPECT_GE(busyConsumers, 2) << "the work was shared";

    Client c;
    MQHOBJ rep = c.open("Q.REP", MQOO_BROWSE);
    std::multiset<std::string> replies;
    for (auto g = c.get(rep, MQGMO_BROWSE_FIRST); g.rc == MQRC_NONE; g = c.get(rep, MQGMO_BROWSE_NEXT))
        replies.insert(g.data);
    EXPECT_EQ(consumed, replies);
    EXPECT_EQ(0, depth("Q.REQ"));
}

// The bench's load on one queue manager: a sender putting requests, at most
// kWindow of them without a receipt, four receivers each turning a request
// into a receipt and a forward in one unit of work, and one reader each
// for the receipts and the forwards -- seven processes, every call of
// which must succeed. What the store's processes do to each other (a
// writer meeting another's transaction, a reader meeting a commit) is
// theirs to wait for; no call may fail for it.
TEST_F(Concurrency, TheBenchsLoadFailsNoCall)
{
    constexpr int kMessages = 2000, kWindow = 8, kReceivers = 4;
    define("Q.IN");
    define("Q.RCPT");
    define("Q.FWD");
    struct Shared {
        std::atomic<int> receipts, forwards, failures;
        std::atomic<int> seen[2][kMessages];
        char firstFailure[128];
    };
    void* mem = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, mem);
    Shared* sh = new (mem) Shared();
    // Records the first call that failed; the process then ends.
    auto failed = [sh](const char* who, const char* call, MQLONG rc) {
        if (sh->failures.fetch_add(1) == 0)
            std::snprintf(sh->firstFailure, sizeof sh->firstFailure, "%s: %s failed with %d", who, call,
                          static_cast<int>(rc));
        return 1;
    };
    auto allDone = [sh] { return sh->receipts.load() >= kMessages && sh->forwards.load() >= kMessages; };
    constexpr MQLONG kGet = MQGMO_SYNCPOINT | MQGMO_LOGICAL_ORDER | MQGMO_ALL_SEGMENTS_AVAILABLE;

    std::vector<pid_t> kids;
    kids.push_back(spawn([&] {
        Client c;
        MQHOBJ out = c.open("Q.IN", MQOO_OUTPUT);
        if (out == MQHO_UNUSABLE_HOBJ)
            return failed("sender", "MQOPEN", c.lastReason());
        for (int i = 0; i < kMessages; ++i) {
            while (i - sh->receipts.load() >= kWindow && sh->failures.load() == 0)
                ::usleep(50);
            if (sh->failures.load() != 0)
                return 1;
            if (MQLONG rc = c.put(out, std::to_string(i), MQPMO_SYNCPOINT); rc != MQRC_NONE)
                return failed("sender", "MQPUT", rc);
            if (MQLONG rc = c.commit(); rc != MQRC_NONE)
                return failed("sender", "MQCMIT", rc);
        }
        return 0;
    }));
    for (int r = 0; r < kReceivers; ++r) {
        kids.push_back(spawn([&] {
            Client c;
            MQHOBJ in = c.open("Q.IN", MQOO_INPUT_SHARED);
            MQHOBJ rcpt = c.open("Q.RCPT", MQOO_OUTPUT);
            MQHOBJ fwd = c.open("Q.FWD", MQOO_OUTPUT);
            if (in == MQHO_UNUSABLE_HOBJ || rcpt == MQHO_UNUSABLE_HOBJ || fwd == MQHO_UNUSABLE_HOBJ)
                return failed("receiver", "MQOPEN", c.lastReason());
            while (!allDone() && sh->failures.load() == 0) {
                auto g = c.get(in, kGet, 200);
                if (g.rc == MQRC_NO_MSG_AVAILABLE)
                    continue;
                if (g.rc != MQRC_NONE)
                    return failed("receiver", "MQGET", g.rc);
                if (MQLONG rc = c.put(rcpt, g.data, MQPMO_SYNCPOINT); rc != MQRC_NONE)
                    return failed("receiver", "MQPUT", rc);
                if (MQLONG rc = c.put(fwd, g.data, MQPMO_SYNCPOINT); rc != MQRC_NONE)
                    return failed("receiver", "MQPUT", rc);
                if (MQLONG rc = c.commit(); rc != MQRC_NONE)
                    return failed("receiver", "MQCMIT", rc);
            }
            return 0;
        }));
    }
    for (int k = 0; k < 2; ++k) {
        kids.push_back(spawn([&, k] {
            const char* who = k == 0 ? "receipt reader" : "forward reader";
            Client c;
            MQHOBJ in = c.open(k == 0 ? "Q.RCPT" : "Q.FWD", MQOO_INPUT_SHARED);
            if (in == MQHO_UNUSABLE_HOBJ)
                return failed(who, "MQOPEN", c.lastReason());
            std::atomic<int>& total = k == 0 ? sh->receipts : sh->forwards;
            // Nothing for ten seconds while messages are owed ends the run.
            int64_t lastNs = monotonicNs();
            while (total.load() < kMessages && sh->failures.load() == 0) {
                auto g = c.get(in, kGet, 200);
                if (g.rc == MQRC_NO_MSG_AVAILABLE) {
                    if (monotonicNs() - lastNs > 10'000'000'000)
                        return failed(who, "waiting", g.rc);
                    continue;
                }
                if (g.rc != MQRC_NONE)
                    return failed(who, "MQGET", g.rc);
                if (MQLONG rc = c.commit(); rc != MQRC_NONE)
                    return failed(who, "MQCMIT", rc);
                lastNs = monotonicNs();
                int seq = std::atoi(g.data.c_str());
                if (seq >= 0 && seq < kMessages)
                    sh->seen[k][seq].fetch_add(1);
                ++total;
            }
            return 0;
        }));
    }
    for (pid_t pid : kids)
        EXPECT_EQ(0, reap(pid));

    EXPECT_EQ(0, sh->failures.load()) << sh->firstFailure;
    int once = 0;
    for (int i = 0; i < kMessages; ++i)
        once += sh->seen[0][i].load() == 1 && sh->seen[1][i].load() == 1;
    EXPECT_EQ(kMessages, once) << "every request gave one receipt and one forward";
    EXPECT_EQ(0, depth("Q.IN") + depth("Q.RCPT") + depth("Q.FWD"));
    ::munmap(mem, sizeof(Shared));
}

} // namespace
