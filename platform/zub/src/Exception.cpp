/*
 * Packs five-character SQLSTATEs into ints and unpacks them again, so that errors can be compared
 * as numbers.
 */
#include "zub/Exception.h"

#include <cctype>

namespace zub {
namespace db {

namespace {

int base36(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 0;
}

} // namespace

int sqlstateToCode(const std::string& sqlstate) {
    if (sqlstate.size() != 5) return 0;
    bool digits = true;
    int dec = 0;
    int b36 = 0;
    for (char c : sqlstate) {
        if (!std::isdigit(static_cast<unsigned char>(c))) digits = false;
        dec = dec * 10 + (c - '0');
        b36 = b36 * 36 + base36(c);
    }
    // The offset keeps the two forms apart, as digits alone reach at most 99999: 23505 stays
    // 23505, while P0002 gives 25 * 36^4 + 2 + 100000 = 42090402.
    return digits ? dec : 100000 + b36;
}

std::string codeToSqlstate(int code) {
    if (code < 0) return "";
    // Filling all five places restores leading zeros, so 2000 becomes 02000.
    std::string s(5, '0');
    if (code < 100000) {
        for (int i = 4; i >= 0; --i, code /= 10) s[i] = static_cast<char>('0' + code % 10);
        return s;
    }
    code -= 100000;
    for (int i = 4; i >= 0; --i, code /= 36) {
        int d = code % 36;
        s[i] = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
    }
    return s;
}

} // namespace db
} // namespace zub
