// The stored password form: a known PBKDF2-HMAC-SHA256 vector through the
// stored text, salts that differ, the length limit of the columns, the clear
// value kept by hand, and stored values that must never match.
#include "PasswordDigest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(PasswordDigest, StoredFormIsTaggedSaltedAndFitsTheColumns)
{
    std::string a, b;
    ASSERT_TRUE(MakePasswordDigest("123456", a));
    ASSERT_TRUE(MakePasswordDigest("123456", b));
    EXPECT_EQ(0u, a.rfind(kPasswordDigestTag, 0)) << a;
    EXPECT_NE(a, b) << "one password, two salts";
    EXPECT_EQ(std::string::npos, a.find("123456"));
    EXPECT_LE(a.size(), kPasswordDigestMaxLen);
    EXPECT_LE(a.size(), 128u);  // PAYPASSWD, PAYPASS
    for (unsigned char c : a)
        EXPECT_LT(c, 0x80u) << "ASCII only: no GBK byte to split";
    EXPECT_TRUE(IsPasswordDigest(a.c_str()));
    EXPECT_EQ(PWD_MATCH, CheckPassword(a, "123456"));
    EXPECT_EQ(PWD_MATCH, CheckPassword(b, "123456"));
    EXPECT_EQ(PWD_MISMATCH, CheckPassword(a, "123457"));
    EXPECT_EQ(PWD_MISMATCH, CheckPassword(a, "12345"));
    EXPECT_EQ(PWD_MISMATCH, CheckPassword(a, ""));
}

TEST(PasswordDigest, GbkAndEmbeddedBytesAreDigestedWhole)
{
    const std::string gbk = "密码\xB0";  // ends in a lone lead byte
    std::string d;
    ASSERT_TRUE(MakePasswordDigest(gbk, d));
    EXPECT_EQ(PWD_MATCH, CheckPassword(d, gbk));
    EXPECT_EQ(PWD_MISMATCH, CheckPassword(d, gbk.substr(0, gbk.size() - 1)));
    const std::string withNul("ab\0cd", 5);
    ASSERT_TRUE(MakePasswordDigest(withNul, d));
    EXPECT_EQ(PWD_MATCH, CheckPassword(d, withNul));
    EXPECT_EQ(PWD_MISMATCH, CheckPassword(d, "ab"));
}

// A digest made by a second, independent route (Python's
// hashlib.pbkdf2_hmac("sha256", b"password", bytes(range(16)), 1000, 32)),
// written in the stored form: the verifier computes exactly
// PBKDF2-HMAC-SHA256 with the stored salt and count.
TEST(PasswordDigest, VerifiesAnIndependentlyComputedDigest)
{
    const std::string stored = std::string(kPasswordDigestTag) + "1000$AAECAwQFBgcICQoLDA0ODw$" +
                               "JeuGrMduQwGPGLmo+Qwv7UYtHHmeg9SK49fGkEamC2c";
    EXPECT_TRUE(IsPasswordDigest(stored.c_str()));
    EXPECT_EQ(PWD_MATCH, CheckPassword(stored, "password"));
    EXPECT_EQ(PWD_MISMATCH, CheckPassword(stored, "Password"));
    std::string other = stored;
    other[other.size() - 1] = 'g';  // the digest's last bits changed
    EXPECT_EQ(PWD_MISMATCH, CheckPassword(other, "password"));
    other[other.size() - 1] = 'd';  // only the unused trailing bits set
    EXPECT_FALSE(IsPasswordDigest(other.c_str()));
    EXPECT_EQ(PWD_MISMATCH, CheckPassword(other, "password"));
}

TEST(PasswordDigest, ClearValueKeptByHandMatchesOnceAsText)
{
    EXPECT_EQ(PWD_MATCH_CLEAR, CheckPassword(std::string("12345678"), "12345678"));
    EXPECT_EQ(PWD_MISMATCH, CheckPassword(std::string("12345678"), "1234567"));
    EXPECT_EQ(PWD_MISMATCH, CheckPassword(std::string("12345678"), "123456789"));
    EXPECT_EQ(PWD_MISMATCH, CheckPassword(nullptr, "x", 1));
    EXPECT_EQ(PWD_MISMATCH, CheckPassword(std::string(""), ""));
    EXPECT_FALSE(IsPasswordDigest("12345678"));
}

TEST(PasswordDigest, MalformedTaggedValuesNeverMatch)
{
    std::string good;
    ASSERT_TRUE(MakePasswordDigest("pw", good));
    const std::string tag = kPasswordDigestTag;
    const size_t salt = good.find('$', tag.size()) + 1;
    const size_t digest = good.find('$', salt) + 1;
    const std::string cases[] = {
        tag,                                                  // tag alone
        tag + "pw",                                           // tag + clear text
        tag + "0$" + good.substr(salt),                       // count 0
        tag + "01000$" + good.substr(salt),                   // leading zero
        tag + "12345678901$" + good.substr(salt),             // eleven digits
        good.substr(0, good.size() - 1),                      // digest one character short
        good + "A",                                           // one character long
        good.substr(0, digest - 2) + "$" + good.substr(digest),  // salt one character short
        good.substr(0, salt) + good.substr(digest),           // no salt field
        good.substr(0, digest) + std::string(43, '='),        // not base64
    };
    for (const std::string& s : cases) {
        EXPECT_FALSE(IsPasswordDigest(s.c_str())) << s;
        EXPECT_EQ(PWD_MISMATCH, CheckPassword(s, "pw")) << s;
    }
}

} // namespace
