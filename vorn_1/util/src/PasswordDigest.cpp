#include "PasswordDigest.h"

#include <cstring>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

const char* const kPasswordDigestTag = "$pbkdf2-sha256$";

namespace {

constexpr size_t kSaltBytes = 16;
constexpr size_t kDigestBytes = 32;
constexpr size_t kSaltChars = 22;    // base64 of 16 bytes without padding
constexpr size_t kDigestChars = 43;  // base64 of 32 bytes without padding

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const unsigned char* p, size_t n)
{
    std::string out;
    unsigned bits = 0;
    int nBits = 0;
    for (size_t i = 0; i < n; ++i) {
        bits = (bits << 8) | p[i];
        nBits += 8;
        while (nBits >= 6) {
            nBits -= 6;
            out += kAlphabet[(bits >> nBits) & 0x3F];
        }
    }
    if (nBits > 0)
        out += kAlphabet[(bits << (6 - nBits)) & 0x3F];
    return out;
}

int Base64Value(char c)
{
    const char* p = c ? std::strchr(kAlphabet, c) : nullptr;
    return p ? static_cast<int>(p - kAlphabet) : -1;
}

// Decodes exactly nBytes from a text of exactly the matching length; false
// for any other character or length, or unused trailing bits that are set.
bool FromBase64(const char* p, size_t nChars, unsigned char* out, size_t nBytes)
{
    if (nChars != (nBytes * 8 + 5) / 6)
        return false;
    unsigned bits = 0;
    int nBits = 0;
    size_t k = 0;
    for (size_t i = 0; i < nChars; ++i) {
        const int v = Base64Value(p[i]);
        if (v < 0)
            return false;
        bits = (bits << 6) | static_cast<unsigned>(v);
        nBits += 6;
        if (nBits >= 8) {
            nBits -= 8;
            if (k < nBytes)
                out[k++] = static_cast<unsigned char>((bits >> nBits) & 0xFF);
        }
    }
    // The bits past the last byte must be zero: one value, one text.
    return k == nBytes && (bits & ((1u << nBits) - 1)) == 0;
}

bool Derive(const char* szPassword, size_t nBytes, const unsigned char* salt, unsigned nIter,
            unsigned char out[kDigestBytes])
{
    return PKCS5_PBKDF2_HMAC(szPassword ? szPassword : "", static_cast<int>(szPassword ? nBytes : 0), salt,
                             static_cast<int>(kSaltBytes), static_cast<int>(nIter), EVP_sha256(),
                             static_cast<int>(kDigestBytes), out) == 1;
}

// The parts of a stored digest.
struct Parsed {
    unsigned nIter = 0;
    unsigned char salt[kSaltBytes];
    unsigned char digest[kDigestBytes];
};

bool Parse(const char* szStored, Parsed& parsed)
{
    if (szStored == nullptr)
        return false;
    const size_t nTag = std::strlen(kPasswordDigestTag);
    if (std::strncmp(szStored, kPasswordDigestTag, nTag) != 0)
        return false;
    const char* p = szStored + nTag;
    unsigned long long nIter = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 10)
        nIter = nIter * 10 + static_cast<unsigned>(*p++ - '0');
    if (p == digits || *digits == '0' || *p != '$' || nIter > 0x7FFFFFFF)
        return false;
    const char* salt = ++p;
    const char* dollar = std::strchr(salt, '$');
    if (dollar == nullptr || !FromBase64(salt, static_cast<size_t>(dollar - salt), parsed.salt, kSaltBytes))
        return false;
    const char* digest = dollar + 1;
    if (!FromBase64(digest, std::strlen(digest), parsed.digest, kDigestBytes))
        return false;
    parsed.nIter = static_cast<unsigned>(nIter);
    return true;
}

} // namespace

bool MakePasswordDigest(const char* szPassword, size_t nBytes, std::string& strOut)
{
    strOut.clear();
    unsigned char salt[kSaltBytes];
    unsigned char digest[kDigestBytes];
    if (RAND_bytes(salt, static_cast<int>(kSaltBytes)) != 1 ||
        !Derive(szPassword, nBytes, salt, kPasswordDigestIterations, digest)) {
        OPENSSL_cleanse(digest, sizeof digest);
        return false;
    }
    strOut = kPasswordDigestTag + std::to_string(kPasswordDigestIterations) + "$" + Base64(salt, kSaltBytes) + "$" +
             Base64(digest, kDigestBytes);
    OPENSSL_cleanse(digest, sizeof digest);
    return true;
}

bool MakePasswordDigest(const std::string& strPassword, std::string& strOut)
{
    return MakePasswordDigest(strPassword.data(), strPassword.size(), strOut);
}

bool IsPasswordDigest(const char* szStored)
{
    Parsed parsed;
    return Parse(szStored, parsed);
}

PasswordCheck CheckPassword(const char* szStored, const char* szPassword, size_t nBytes)
{
    if (szStored == nullptr || *szStored == '\0')
        return PWD_MISMATCH;
    const size_t nTag = std::strlen(kPasswordDigestTag);
    if (std::strncmp(szStored, kPasswordDigestTag, nTag) != 0) {
        // Kept by hand in clear: one comparison as text, then the caller
        // stores the digest in its place.
        const size_t nStored = std::strlen(szStored);
        const bool bSame = szPassword != nullptr && nStored == nBytes && std::memcmp(szStored, szPassword, nBytes) == 0;
        return bSame ? PWD_MATCH_CLEAR : PWD_MISMATCH;
    }
    Parsed parsed;
    if (!Parse(szStored, parsed))
        return PWD_MISMATCH;
    unsigned char digest[kDigestBytes];
    const bool bOk = Derive(szPassword, nBytes, parsed.salt, parsed.nIter, digest) &&
                     CRYPTO_memcmp(digest, parsed.digest, kDigestBytes) == 0;
    OPENSSL_cleanse(digest, sizeof digest);
    return bOk ? PWD_MATCH : PWD_MISMATCH;
}

PasswordCheck CheckPassword(const std::string& strStored, const std::string& strPassword)
{
    return CheckPassword(strStored.c_str(), strPassword.data(), strPassword.size());
}
