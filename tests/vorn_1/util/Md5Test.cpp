// MD5 against RFC 1321's test suite, and the keyed file digest.
#include "md5.h"

#include "vorn_test/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vorn::test;

namespace {

std::string Hex(const unsigned char d[16])
{
    // 32 hex digits and a NUL. Each snprintf also writes a NUL that the next one overwrites; the
    // last lands in out[32].
    char out[33];
    for (int i = 0; i < 16; ++i)
        snprintf(out + 2 * i, 3, "%02x", d[i]);
    return out;
}

// Digest of data fed in pieces of `step` bytes.
std::string Md5(const std::string& data, size_t step)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    // MD5Update takes a non-const pointer, so it gets a copy. Empty data skips the loop and gives
    // the digest of an empty message.
    std::string copy = data;
    for (size_t i = 0; i < copy.size(); i += step)
        MD5Update(&ctx, reinterpret_cast<unsigned char*>(&copy[i]),
                  static_cast<unsigned>(std::min(step, copy.size() - i)));
    unsigned char d[16];
    MD5Final(d, &ctx);
    return Hex(d);
}

TEST(Md5, Rfc1321TestSuiteForAnySplit)
{
    struct {
        const char *input, *digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The steps lie around the 64-byte block: 63 leaves one byte short of a block, 64 fills it
    // exactly, and 1000 passes each input at once. The 80-byte input with step 63 goes in as 63
    // and 17.
    for (const auto& t : suite)
        for (size_t step : {1000u, 1u, 7u, 63u, 64u})
            EXPECT_EQ(Md5(t.input, step), t.digest) << t.input << " step " << step;
}

TEST(Md5, FinalClearsTheContext)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    unsigned char abc[] = "abc";
    MD5Update(&ctx, abc, 3);
    unsigned char d[16];
    MD5Final(d, &ctx);
    MD5_CTX zero;
    memset(&zero, 0, sizeof zero);
    // Compares every byte of the struct, so no part of the message or its state may remain after
    // MD5Final.
    EXPECT_EQ(memcmp(&ctx, &zero, sizeof ctx), 0);
}

// Builds the expected key block independently: 64 fill bytes with the key in the middle, rounded
// down. "k" lands at offset 31, a 16-byte key at 24, and a 70-byte key is cut to 64 and fills the
// block from 0.
std::string KeyBlock(const std::string& key)
{
    std::string block(64, static_cast<char>(MD5_KEY_FILL));
    std::string k = key.substr(0, 64);
    block.replace((64 - k.size()) / 2, k.size(), k);
    return block;
}

// The digested stream: what was pending, the file's complete blocks, the key
// block, the file's last part; when the file does not complete the pending
// block, the key block comes first.
TEST(Md5, UpdateFileDigestsTheFileAroundTheKeyBlock)
{
    WorkDir wd;
    for (const std::string& key : std::vector<std::string>{"k", "0123456789abcdef", std::string(70, 'K')})
        for (size_t prefix : {0u, 10u})
            for (size_t n : {0u, 10u, 53u, 54u, 63u, 64u, 65u, 130u, 1000u}) {
                std::string file;
                // Neighbouring letters differ and the pattern depends on n, so bytes digested in
                // the wrong order or left out change the result.
                for (size_t i = 0; i < n; ++i)
                    file += static_cast<char>('a' + (i * 7 + n) % 26);
                writeFile(wd.file("f"), file);
                std::string pre(prefix, 'p');

                MD5_CTX ctx;
                MD5Init(&ctx);
                MD5Update(&ctx, reinterpret_cast<unsigned char*>(&pre[0]), static_cast<unsigned>(prefix));
                ASSERT_EQ(MD5UpdateFile(&ctx, key.c_str(), wd.file("f").c_str()), 0);
                unsigned char d[16];
                MD5Final(d, &ctx);

                // Bytes the file must supply to complete the pending block: 54 after a prefix of
                // 10, which is why n includes 53 and 54.
                size_t room = 64 - prefix;
                std::string stream;
                if (n >= room) {
                    // For n = 130 and prefix 10 this is 54 + 76 / 64 * 64 = 118, leaving 12 bytes
                    // to follow the key block.
                    size_t whole = room + (n - room) / 64 * 64;
                    stream = pre + file.substr(0, whole) + KeyBlock(key) + file.substr(whole);
                } else {
                    // The prefix was fed in earlier, yet it is still pending here, so the key
                    // block is digested ahead of it as well.
                    stream = KeyBlock(key) + pre + file;
                }
                EXPECT_EQ(Hex(d), Md5(stream, 1000)) << "n=" << n << " prefix=" << prefix;
            }
}

TEST(Md5, UpdateFileOnAMissingFileLeavesTheContext)
{
    MD5_CTX ctx, before;
    MD5Init(&ctx);
    unsigned char ab[] = "ab";
    // Two pending bytes make the context differ from a fresh one, so a failed call that reset it
    // would be noticed too.
    MD5Update(&ctx, ab, 2);
    before = ctx;
    EXPECT_EQ(MD5UpdateFile(&ctx, "key", "/no/such/file"), -1);
    EXPECT_EQ(memcmp(&ctx, &before, sizeof ctx), 0);
}

} // namespace
