// Four producer and four consumer processes on one queue manager: 10,000
// requests in, 10,000 replies out, each delivered exactly once. Producers
// commit every 10 puts and consumers every 5 request/reply pairs, so units
// of work of several messages compete, and the run stays short.
#include <fstream>
#include <set>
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

} // namespace
