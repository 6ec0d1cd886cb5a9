// The outbox outside a receiver's handling (another program sending over
// CMQCommu, the receiver between messages, no database connection): it cuts
// nothing off, opens nothing and counts nothing as standing; and what its
// cut-off error says where a catch of std::exception traces it.
#include <gtest/gtest.h>

#include <exception>

#include "Outbox.h"

namespace {

TEST(Outbox, OutsideAHandlingNothingIsCutOpenedOrStanding)
{
    EXPECT_FALSE(outbox::Cut());
    EXPECT_EQ(-1, outbox::OpenHandling());
    EXPECT_FALSE(outbox::Active());
    outbox::MessageLeft();
    EXPECT_FALSE(outbox::SomethingStands());
    EXPECT_FALSE(outbox::LeftForResume());
}

TEST(Outbox, ACutOffErrorSaysWhy)
{
    try {
        throw outbox::CutOffError();
    } catch (const std::exception& e) {
        EXPECT_STREQ("the handling was cut off by a lost database connection", e.what());
    }
}

} // namespace
