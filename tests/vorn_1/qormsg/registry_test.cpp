// The factory's registry in a program that names no message class and links
// the message layer only through another library: every class of the layer
// has registered itself before main all the same.
#include "BaseQOR.h"

#include <gtest/gtest.h>
#include <memory>

CBaseQOR* CreateThroughChain(const char* szKey);

TEST(FactoryRegistry, EveryLinkedTypeIsKnownBeforeMain)
{
    testing::internal::CaptureStdout();
    for (const char* key : {"001", "002", "003", "004", "006", "007", "009", "011", "012", "013",
                            "016", "017", "031", "033", "037", "099", "209", "999", "101", "102",
                            "201", "202", "207", "208", "501", "502", "503", "504", "205", "215",
                            "305", "315", "413", "514", "541", "542", "613", "614",
                            "418", "505", "642", "702", "704", "713", "513"}) {
        std::unique_ptr<CBaseQOR> obj(CreateThroughChain(key));
        EXPECT_NE(obj, nullptr) << key;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CreateThroughChain("599"), nullptr);
}
