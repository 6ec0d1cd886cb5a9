// A power cut, not only a killed process. The store runs on a file layer
// that keeps what was written since the last sync apart and, at the cut,
// throws away a random share of it (PowerCutVfs). Two connections of this
// process run random units of work (puts and gets under syncpoint, commits,
// back-outs, puts and gets outside syncpoint) until the cut falls on a
// random write or sync; then the store is reopened as after a reboot and
// compared with what the calls reported: every call that returned success
// is there, every unit of work is there whole or not at all.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "MqTestKit.h"
#include "Names.h"
#include "PowerCutVfs.h"
#include "Session.h"
#include "Sqlite.h"
#include "Store.h"

namespace {

using mqi::Session;

constexpr int kCuts = 2000;
constexpr int kStepsPerRun = 30;
const char* const kQueues[] = {"Q1", "Q2"};

// What a unit of work (or a call outside syncpoint) changes: messages that
// appear (id -> queue) and messages that go.
struct Effect {
    std::map<std::string, std::string> puts;
    std::set<std::string> gets;
};

using Contents = std::map<std::string, std::string>; // message id -> queue

void applyTo(Contents& c, const Effect& e)
{
    for (const auto& g : e.gets)
        c.erase(g);
    for (const auto& p : e.puts)
        c[p.first] = p.second;
}

class PowerCut : public mqtest::QmgrTest {
protected:
    void SetUp() override
    {
        mqtest::QmgrTest::SetUp();
        for (const char* q : kQueues)
            define(q);
        folder_ = mqi::qmgrFolder("QM1");
        powercut::install();
        powercut::reset();
    }

    // The store's messages after a reboot: reconnecting undoes the units of
    // work of the connections that died with the power.
    Contents reopen()
    {
        MQLONG reason = 0;
        auto s = Session::connect("QM1", folder_, reason);
        EXPECT_TRUE(s) << "connect after the cut: " << reason;
        Contents c;
        mqi::Db db(mqi::storePath(folder_), false);
        mqi::Use q(db, "SELECT m.msgid, q.name, m.state FROM msg m JOIN queue q ON q.id = m.qid");
        while (q->step()) {
            std::string id(static_cast<const char*>(q->blob(0)), static_cast<size_t>(q->bytes(0)));
            id.resize(std::strlen(id.c_str()));
            EXPECT_EQ(q->i64(2), mqi::kAvailable) << id << " is still held by a unit of work";
            EXPECT_TRUE(c.emplace(id, q->text(1)).second) << id << " is stored twice";
        }
        return c;
    }

    std::string folder_;
};

// One connection of the workload and the unit of work it has open.
struct Worker {
    std::unique_ptr<Session> s;
    Effect open;
};

TEST_F(PowerCut, EveryReturnedCommitSurvivesAndNoUnitIsHalfThere)
{
    std::random_device seedSource;
    const unsigned seed = seedSource();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    Contents model; // what the calls that returned success left
    long nextId = 0;
    int cutsInside = 0;
    for (int run = 0; run < kCuts && !HasFailure(); ++run) {
        powercut::arm(1 + rng() % 400);
        std::optional<Effect> inDoubt; // the call the cut fell on
        std::set<std::string> held;    // messages got in open units
        {
            std::vector<Worker> w(2);
            try {
                for (Worker& k : w) {
                    MQLONG reason = 0;
                    k.s = Session::connect("QM1", folder_, reason);
                    if (!k.s)
                        throw mqi::StoreError(reason, "connect");
                }
                mqi::QueueRef q[2];
                for (int i = 0; i < 2; ++i)
                    ASSERT_TRUE(w[0].s->findQueue(kQueues[i], q[i]));
                for (int step = 0; step < kStepsPerRun; ++step) {
                    Worker& k = w[static_cast<size_t>(pick(2))];
                    const int action = pick(10);
                    const bool syncpoint = action < 7;
                    if (action == 5 || action == 6) {
                        // End the open unit: commit (mostly) or back out.
                        const bool commit = action == 5 || pick(3) != 0;
                        if (commit)
                            inDoubt = k.open;
                        if (commit)
                            k.s->commit();
                        else
                            k.s->backout();
                        if (commit)
                            applyTo(model, k.open);
                        for (const auto& g : k.open.gets)
                            held.erase(g);
                        k.open = Effect();
                        inDoubt.reset();
                        continue;
                    }
                    std::vector<std::string> free;
                    for (const auto& m : model)
                        if (!held.count(m.first))
                            free.push_back(m.first);
                    const bool put = free.empty() || (model.size() < 20 ? pick(4) != 0 : pick(2) == 0);
                    Effect e;
                    if (put) {
                        const int qi = pick(2);
                        std::string id = "M" + std::to_string(nextId++);
                        mqi::PutItem item;
                        std::memset(&item.md, 0, sizeof item.md);
                        item.md.Version = MQMD_VERSION_2;
                        std::memcpy(item.md.MsgId, id.data(), id.size());
                        item.data = id.data();
                        item.len = static_cast<int64_t>(id.size());
                        item.syncpoint = syncpoint;
                        std::vector<MQLONG> reasons;
                        e.puts[id] = kQueues[qi];
                        if (!syncpoint)
                            inDoubt = e;
                        k.s->put(item, {q[qi]}, reasons);
                        ASSERT_EQ(reasons[0], MQRC_NONE);
                    } else {
                        const std::string id = free[static_cast<size_t>(pick(static_cast<int>(free.size())))];
                        mqi::GetRequest req;
                        req.qid = q[model[id] == kQueues[0] ? 0 : 1].id;
                        req.syncpoint = syncpoint;
                        req.matchMsgId = true;
                        req.msgId = id;
                        req.msgId.resize(24, '\0');
                        char buf[64];
                        req.buffer = buf;
                        req.bufferLength = sizeof buf;
                        e.gets.insert(id);
                        if (!syncpoint)
                            inDoubt = e;
                        mqi::GetResult r = k.s->get(req);
                        ASSERT_EQ(r.reason, MQRC_NONE) << id;
                        if (syncpoint)
                            held.insert(id);
                    }
                    if (syncpoint) {
                        k.open.gets.insert(e.gets.begin(), e.gets.end());
                        k.open.puts.insert(e.puts.begin(), e.puts.end());
                    } else {
                        applyTo(model, e);
                        inDoubt.reset();
                    }
                }
            } catch (const mqi::StoreError&) {
                ASSERT_TRUE(powercut::cutHappened()) << "store failure without a cut";
            }
            if (powercut::cutHappened())
                ++cutsInside;
            // The power goes: the connections die with it (their closing
            // writes fail), then the disk is as the cut left it.
            powercut::arm(1);
            for (Worker& k : w)
                k.s.reset();
        }
        const double keep[] = {0.0, 0.5, 1.0};
        powercut::restore(rng, keep[pick(3)]);

        Contents after = reopen();
        if (inDoubt) {
            Contents with = model;
            applyTo(with, *inDoubt);
            if (after == with)
                model = with;
        }
        ASSERT_EQ(after, model) << "after cut " << run;
        powercut::reset();
    }
    // Most cuts fall inside the work, not after it.
    EXPECT_GT(cutsInside, kCuts / 2);
}

} // namespace
