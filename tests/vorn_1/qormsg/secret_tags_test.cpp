// Passwords in message texts never leave in clear: the masker keeps the text's
// length and touches only the password tags' values, and it reads a tag
// block as the codec reads it, so whatever the codec takes for a password is
// masked.
#include "QORTagBlock.h"
#include "SecretMask.h"
#include "SecretTags.h"
#include "qormsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

TEST(SecretTags, MasksPasswordValuesOnly) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"{2::LPW:secret:PPD:12%3A4}", "{2::LPW:******:PPD:******}"},
        {"{2::CLZ:0001:LPN:new}{C:x}", "{2::CLZ:0001:LPN:***}{C:x}"},
        {"{2::LPWX:keep:XLPW:keep}", "{2::LPWX:keep:XLPW:keep}"},
        {"{1:LPW}{2::AMT:100}", "{1:LPW}{2::AMT:100}"},
        {"{2::LPW:", "{2::LPW:"},
        {"no tags at all", "no tags at all"},
    };
    for (const auto& c : cases) EXPECT_EQ(MaskSecretTags(c.in), c.out) << c.in;
}

TEST(SecretTags, LinkingTheMessageLayerMasksTracedTexts) {
    CString masked = MaskSecrets(CString("{2::PPD:123456}"));
    EXPECT_STREQ(static_cast<const char*>(masked), "{2::PPD:******}");
}

namespace {

const char* const kPasswordTags[] = {"LPW", "LPN", "PPD"};

bool IsPasswordTag(const CString& name) {
    for (const char* tag : kPasswordTags)
        if (strcmp(name, tag) == 0) return true;
    return false;
}

struct ReadTag {
    std::string name, value;
};

// Every tag of every block, as the codec reads the text.
std::vector<ReadTag> CodecTags(const std::string& text) {
    QORMsg msg(text.c_str());
    std::vector<ReadTag> tags;
    for (int b = 0; b < msg.GetBusinessDataCnt(); ++b) {
        CString name, value;
        for (int i = 0; msg.GetBusinessData(b)->GetTag(i, name, value); ++i)
            tags.push_back({std::string(name, name.GetLength()), std::string(value, value.GetLength())});
    }
    return tags;
}

} // namespace

// The block shapes the codec reads: for each, every password value the codec
// reads (decoded) is gone from the masked text, the masked text is read as
// the same tags with the passwords as stars, and only the passwords changed.
TEST(SecretTags, MasksEveryPasswordTheCodecReads) {
    const std::string blocks[] = {
        "{2::SBN:10210000000001:LPW:PLAIN001}",                  // the plain block
        "{2: :SBN:10210000000001:LPW:BLANK001}",                 // a blank before the first tag
        "{2:X:SBN:10210000000001:LPW:ANYBYTE1}",                 // any byte
        "{2:\xd6\xd0\t\x01:LPW:GBKBYTE1}",                       // a double-byte character, controls
        "{2:{:LPW:OPENER01}",                                    // a '{' before the first tag
        "{2::LPW:FIRST001:CLZ:1:LPW:SECOND01}",                  // a repeated tag, both masked
        "{2::LPN:NEWPASS1}", "{2::PPD:PAYPASS1}",                // each password tag
        "{2::CLZ:1:WD0:20240102:LPN:ATTHEEND}{C:" + std::string(32, ' ') + "}",  // tags at the end
        "{2::PPD:AB%3ACD%7Dxx:CLZ:1}",                           // a value holding ':' and '}'
        "{2::N{2:X:LPW:NESTED01}",                               // the block the reader finds inside
        "{2::LPW::CLZ:1}{2: :PPD:SECOND02}",                     // an empty one, and a second block
    };
    for (const std::string& text : blocks) {
        SCOPED_TRACE(text);
        const std::vector<ReadTag> read = CodecTags(text);
        const std::string masked = MaskSecretTags(text);
        ASSERT_EQ(text.size(), masked.size());
        bool anySecret = false;
        for (const ReadTag& tag : read) {
            if (!IsPasswordTag(tag.name.c_str()) || tag.value.empty()) continue;
            anySecret = true;
            EXPECT_EQ(std::string::npos, masked.find(tag.value)) << tag.name << " " << tag.value << "\n" << masked;
        }
        EXPECT_TRUE(anySecret);
        const std::vector<ReadTag> after = CodecTags(masked);
        ASSERT_EQ(read.size(), after.size()) << masked;
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].name, after[i].name);
            const std::string want =
                IsPasswordTag(read[i].name.c_str()) ? std::string(after[i].value.size(), '*') : read[i].value;
            EXPECT_EQ(want, after[i].value) << read[i].name;
        }
        // Nothing but the values of password tags changed.
        for (size_t i = 0; i < text.size(); ++i) {
            if (masked[i] != text[i]) {
                EXPECT_EQ('*', masked[i]) << i;
            }
        }
    }
}

// A block the codec refuses still had its passwords sent: what the codec
// read of it before the fault, and a block without its end, stay masked.
TEST(SecretTags, MasksThePasswordsOfABlockTheCodecRefuses) {
    const char* const texts[] = {
        "{2: :LPW:NOEND001",
        "{2::LPW:BROKEN01:NONAMEEND}",
        "{2:X:PPD:BROKEN02:CLZ}{C:x}",
        "{2::LPW:NUL00001\0BEHIND}",
    };
    for (const char* p : texts) {
        const std::string text(p, p == texts[3] ? 26 : strlen(p));
        SCOPED_TRACE(text);
        const std::string masked = MaskSecretTags(text);
        EXPECT_EQ(text.size(), masked.size());
        for (const char* secret : {"NOEND001", "BROKEN01", "BROKEN02", "NUL00001"})
            EXPECT_EQ(std::string::npos, masked.find(secret)) << masked;
    }
}

namespace {

// The mask as its rule reads, one block at a time: every "{2:" read on its
// own to its first '}' (or the text's end), each password tag it reads
// masked.
std::string MaskBlockByBlock(const std::string& text) {
    std::string out = text;
    const char* const pText = text.data();
    const char* const pEnd = pText + text.size();
    for (size_t at = text.find("{2:"); at != std::string::npos; at = text.find("{2:", at + 3)) {
        const char* pBlockEnd = TagBlockEnd(pText + at, pEnd);
        QORTagReader reader(pText + at, pBlockEnd != nullptr ? pBlockEnd : pEnd);
        QORTagSpan tag;
        while (reader.Next(tag))
            if (IsSecretTag(tag.pName, tag.nNameLen))
                out.replace(static_cast<size_t>(tag.pValue - pText), tag.nValueLen, tag.nValueLen, '*');
    }
    return out;
}

} // namespace

// Texts of blocks opening inside blocks, broken blocks, repeated tags and
// NULs, drawn from the bytes that make a tag block: the mask masks what the
// blocks read one by one give.
TEST(SecretTags, MasksWhatEachBlockReadOnItsOwnGives) {
    const std::string pieces[] = {"{2:", "{2:", ":", ":", "}", "LPW", "LPN", "PPD", "CLZ", "x", "12",
                                  std::string(1, '\0'), "{", "{C:x}", "%3A"};
    std::mt19937 rng(20240102);
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int count = static_cast<int>(rng() % 40);
        for (int i = 0; i < count; ++i)
            text += pieces[rng() % std::size(pieces)];
        ASSERT_EQ(MaskBlockByBlock(text), MaskSecretTags(text)) << text;
    }
}

// The time to mask a text grows with its length only, however many blocks
// open in it: texts of nothing but openers, or of openers that each begin a
// password, with or without one '}' at the end, cost no more than a few
// times a one-block text of the same length. (Read block by block, they cost
// a thousand times more.)
TEST(SecretTags, MaskTimeIsLinearInTheTextsLength) {
    const size_t kLength = 30000;
    const auto repeated = [&](const std::string& piece, const std::string& end) {
        std::string text;
        while (text.size() + piece.size() + end.size() <= kLength)
            text += piece;
        return text + end;
    };
    // The least of a few runs: a loaded machine slows some of them.
    const auto seconds = [](const std::string& text) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const auto from = std::chrono::steady_clock::now();
            const std::string masked = MaskSecretTags(text);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - from;
            EXPECT_EQ(masked.size(), text.size());
            best = std::min(best, took.count());
        }
        return best;
    };
    const std::string oneBlock = "{2:" + repeated(":CLZ:1:LPW:12345678", "}");
    const double reference = seconds(oneBlock);
    for (const std::string& text : {repeated("{2:", ""), repeated("{2:", "}"), repeated("{2::LPW:", ""),
                                    repeated("{2::LPW:", "}"), repeated("{2::LPW:x:", "")}) {
        SCOPED_TRACE(text.substr(0, 12));
        ASSERT_NEAR(static_cast<double>(text.size()), static_cast<double>(oneBlock.size()), 100);
        EXPECT_LT(seconds(text), 50 * reference + 0.005);
    }
}
