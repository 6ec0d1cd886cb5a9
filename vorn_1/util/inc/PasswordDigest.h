// PasswordDigest: the one stored form of every payment and login password --
// a salted one-way digest (PBKDF2-HMAC-SHA256 of the system's crypto library,
// OpenSSL libcrypto), written as one tagged text:
//
//     "$pbkdf2-sha256$" iterations "$" salt "$" digest
//
// iterations in decimal, salt 16 random bytes and digest 32 bytes, both in
// base64 without padding ('A'-'Z' 'a'-'z' '0'-'9' '+' '/'). The text is pure
// ASCII and kPasswordDigestMaxLen bytes at most (88 with the default
// iterations), so it fits every password column of 128 bytes and never holds
// a GBK byte that a cut could split. Two digests of one password differ (each
// takes its own salt); the password cannot be read back from either.
//
// A stored value without the tag is a password kept by hand outside the
// system: CheckPassword compares it with the given password as text once and
// tells the caller to rewrite it as a digest (PWD_MATCH_CLEAR).
//
// Nothing here logs, traces or keeps a password; buffers that held key
// material are cleared before they are released.
#pragma once

#include <cstddef>
#include <string>

// The tag every stored digest begins with.
extern const char* const kPasswordDigestTag;  // "$pbkdf2-sha256$"
// Iterations of a new digest (a stored digest keeps the count it was made with).
constexpr unsigned kPasswordDigestIterations = 100000;
// The longest stored form: tag, ten digits, two '$', 22 + 43 base64 characters.
constexpr size_t kPasswordDigestMaxLen = 15 + 10 + 1 + 22 + 1 + 43;

// The stored form of a password (nBytes of szPassword; any bytes, GBK
// included). False, and strOut empty, only when the crypto library cannot
// give random bytes or compute the digest.
bool MakePasswordDigest(const char* szPassword, size_t nBytes, std::string& strOut);
bool MakePasswordDigest(const std::string& strPassword, std::string& strOut);

// Whether a stored value is in the tagged digest form (tag, a count, a salt
// and a digest of the right lengths); a value that only begins with the tag
// is not.
bool IsPasswordDigest(const char* szStored);

enum PasswordCheck {
    PWD_MISMATCH = 0,     // the password is not the stored one
    PWD_MATCH = 1,        // it matches the stored digest
    PWD_MATCH_CLEAR = 2   // it equals a stored value kept in clear: store its digest now
};

// Compares a password with a stored value: a digest by recomputing it with
// the stored salt and count (compared in constant time); a value without the
// tag byte for byte as text. A null or empty stored value never matches; a
// stored value that carries the tag but is malformed never matches either.
PasswordCheck CheckPassword(const char* szStored, const char* szPassword, size_t nBytes);
PasswordCheck CheckPassword(const std::string& strStored, const std::string& strPassword);
