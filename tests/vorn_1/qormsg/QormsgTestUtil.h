// Helpers shared by the message-layer tests.
#pragma once

#include "CommException.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "vorn_test/support.h"

// The code and text of the CommException that f throws; code 0 and an empty
// text when it throws none.
struct Refusal {
    int code = 0;
    std::string text;
    bool operator==(const Refusal& o) const { return code == o.code && text == o.text; }
};

inline std::ostream& operator<<(std::ostream& os, const Refusal& r)
{
    return os << "{" << r.code << ", \"" << r.text << "\"}";
}

template <class F> Refusal RefusalOf(F f)
{
    try {
        f();
    } catch (CommException& e) {
        return {e.m_iErrCode, static_cast<const char*>(e.m_strErrText)};
    }
    return {};
}

// A test with its own work folder as the body-file directory and as the
// working directory, so body files never land in the source tree.
class QormsgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bodyDir_ = work_.mkdir("body");
        setenv("QORSBODYPATH", bodyDir_.c_str(), 1);
        unsetenv("QORSLOGPATH");
    }
    void TearDown() override { unsetenv("QORSBODYPATH"); }

    vorn::test::WorkDir work_;
    std::string bodyDir_;
};
