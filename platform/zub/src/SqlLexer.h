// Splits an SQL text into tokens, enough to rewrite it safely: string
// literals, quoted names and comments are single tokens, so nothing inside
// them is ever taken for a keyword, a placeholder or an operator.
//
// The text is GBK: a byte 0x81-0xFE starts a double-byte character whose
// second byte may look like ASCII ('|', '\\', letters); such pairs are kept
// together inside words. Literals, quoted names and comments cannot be ended
// by a second byte (none is 0x27, 0x22, 0x2A, 0x2F or a line end).
#pragma once

#include <string>
#include <vector>

namespace zub {
namespace db {
namespace detail {

enum class TokKind {
    Space,        // blanks, tabs, line ends
    Comment,      // -- to end of line, or /* ... */
    String,       // '...' with '' for a quote
    QuotedIdent,  // "..."
    Word,         // name or keyword
    Number,       // 12, 1.5, 2e3
    Placeholder,  // :1, :name
    Op,           // operator: || :: <= >= <> != and single characters
    Punct         // ( ) , ; .
};

struct Token {
    TokKind kind;
    std::string text;
    int depth;  // parenthesis depth; '(' and its ')' carry the outer depth
};

std::vector<Token> lexSql(const std::string& sql);

// Upper-case copy of an ASCII word.
std::string upperAscii(const std::string& s);

} // namespace detail
} // namespace db
} // namespace zub
