// Why a message's body file is not sent: a file its folder check refused,
// and one whose real path could not be read for that check.
#include <gtest/gtest.h>

#include <string>

#include "MQCommu.h"

namespace {

TEST(MQCommu, ABodyFileRefusalSaysWhy)
{
    const struct {
        OutsideFile::Fault fault;
        const char* text;
    } cases[] = {
        {OutsideFile::kNoRealPath, "报文体文件[/w/msg/a.MQ]的实际路径读取失败"},
        {OutsideFile::kOutside, "报文体文件[/w/msg/a.MQ]不是报文目录中的文件"},
        {OutsideFile::kNotRegular, "报文体文件[/w/msg/a.MQ]不是报文目录中的文件"},
        {OutsideFile::kNotOpened, "报文体文件[/w/msg/a.MQ]不是报文目录中的文件"},
    };
    for (const auto& c : cases) {
        const CString strWhy = BodyFileRefusal("/w/msg/a.MQ", c.fault);
        EXPECT_EQ(std::string(strWhy, static_cast<size_t>(strWhy.GetLength())), c.text) << c.fault;
    }
}

} // namespace
