// The handler table as a whole: every linked handler's descriptor, its
// reaction row and the receiver's in-process types agree; a registration
// the registry refuses stops the program before main.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "DealFrame.h"
#include "DealReaction.h"
#include "DealRegistry.h"
#include "InboundDispatch.h"
#include "vorn_test/support.h"

namespace {

bool IsNamedRow(const DealReaction* row)
{
    for (const DealReactionRow& named : DealReactionRows())
        if (named.pRow == row)
            return true;
    return false;
}

TEST(HandlerTable, RegistryReactionsAndReceiverAgree)
{
    int nLinked = 0;
    for (int nType = 0; nType <= 999; ++nType) {
        const DealHandler* handler = CDealRegistry::Get().FindHandler(nType);
        if (handler == nullptr)
            continue;
        ++nLinked;
        const std::string type = static_cast<const char*>(handler->Type());
        EXPECT_EQ(nType, handler->nType);
        EXPECT_EQ(handler->pFunc, CDealRegistry::Get().Find(nType)) << type;
        EXPECT_TRUE(IsInProcessType(nType)) << type << " is linked but the receiver never hands it over";
        EXPECT_TRUE(IsNamedRow(handler->pReaction)) << type << " has no reaction row of the table";
        EXPECT_EQ(handler->pReaction, FindDealReaction(type.c_str())) << type;
        char name[16];
        std::snprintf(name, sizeof name, "DealSS%04d", nType);
        EXPECT_EQ(name, std::string(handler->Name()));
        EXPECT_EQ(std::string(name + 4), std::string(handler->Source()));
    }
    // The credit-side handlers at least are linked.
    for (int nType : {1, 3, 7, 11, 13, 17})
        EXPECT_NE(nullptr, CDealRegistry::Get().FindHandler(nType)) << nType;
    EXPECT_GE(nLinked, 6);
}

// A second handler for a type, or a handler without a reaction row, never
// reaches main.
TEST(HandlerTable, RefusedRegistrationStopsBeforeMain)
{
    struct Case {
        const char* program;
        const char* message;
    };
    const Case cases[] = {
        {.program = "deal_registered_twice", .message = "handler registration refused: type 1: type registered twice"},
        {.program = "deal_without_row", .message = "handler registration refused: type 418: no reaction row"},
    };
    for (const Case& c : cases) {
        const vorn::test::ProcResult r = vorn::test::runProgram(c.program, {});
        EXPECT_EQ(SIGABRT, r.termSignal) << c.program;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << c.program << ": " << r.err;
        EXPECT_EQ(std::string::npos, r.out.find("main reached")) << c.program;
    }
}

} // namespace
