/*
 * Puts a value in single quotes and doubles those inside: a'b becomes 'a''b'.
 */
#include "SqlQuote.h"

namespace entity {

std::string sqlQuote(const std::string& value) {
    std::string out;
    out.reserve(value.size() + 2);
    out += '\'';
    for (char ch : value) {
        if (ch == '\'') out += '\'';
        out += ch;
    }
    out += '\'';
    return out;
}

} // namespace entity
