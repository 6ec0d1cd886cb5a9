/*
 * Cuts SQL text into tokens in one pass over the bytes. Each turn of the loop looks at the byte at
 * i, takes at least that byte and pushes one token, so the token texts joined together give the
 * input back unchanged. The order of the branches matters, because comments, casts and
 * placeholders begin with characters that would otherwise be operators. Nothing is rejected: a
 * literal or comment without an end runs to the end of the text.
 */
#include "SqlLexer.h"

#include <cctype>

namespace zub {
namespace db {
namespace detail {

namespace {

bool isLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || isLead(c); }
bool isWordChar(unsigned char c) {
    // Digits, $ and # may continue a name but not start one, as in V$SESSION.
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || isLead(c);
}

} // namespace

std::string upperAscii(const std::string& s) {
    std::string r = s;
    for (char& c : r) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return r;
}

std::vector<Token> lexSql(const std::string& sql) {
    std::vector<Token> out;
    const std::size_t n = sql.size();
    std::size_t i = 0;
    int depth = 0;
    auto push = [&](TokKind k, std::size_t from, std::size_t to, int d) {
        out.push_back(Token{k, sql.substr(from, to - from), d});
    };
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        const std::size_t start = i;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            while (i < n && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
            push(TokKind::Space, start, i, depth);
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
            push(TokKind::Comment, start, i, depth);
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            std::size_t end = sql.find("*/", i + 2);
            i = (end == std::string::npos) ? n : end + 2;
            push(TokKind::Comment, start, i, depth);
        } else if (c == '\'' || c == '"') {
            const char q = static_cast<char>(c);
            ++i;
            while (i < n) {
                if (sql[i] == q) {
                    // A doubled quote is content, which keeps 'it''s' one token.
                    if (i + 1 < n && sql[i + 1] == q) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == '\'' ? TokKind::String : TokKind::QuotedIdent, start, i, depth);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(static_cast<unsigned char>(sql[i]))) {
                // Steps over both bytes of a pair; a second byte 0x7C would otherwise end the word
                // and be read as a | operator.
                i += (isLead(static_cast<unsigned char>(sql[i])) && i + 1 < n) ? 2 : 1;
            }
            push(TokKind::Word, start, i, depth);
        } else if (std::isdigit(c) ||
                   (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
            while (i < n && (std::isdigit(static_cast<unsigned char>(sql[i])) || sql[i] == '.')) ++i;
            if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
                // An exponent needs a digit: 2e3 is one number, but 2em is the number 2 and the
                // word em.
                if (j < n && std::isdigit(static_cast<unsigned char>(sql[j]))) {
                    i = j;
                    while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
                }
            }
            push(TokKind::Number, start, i, depth);
        } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            // Taken before the placeholder test, or x::int would yield a placeholder :int.
            i += 2;
            push(TokKind::Op, start, i, depth);
        } else if (c == ':' && i + 1 < n &&
                   (std::isalnum(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_')) {
            ++i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_')) ++i;
            push(TokKind::Placeholder, start, i, depth);
        } else if (c == '(') {
            ++i;
            push(TokKind::Punct, start, i, depth);
            // Raised after the push here and lowered before it at the closing side: in f(a) the
            // depths are 0 for f, 0 for both parentheses and 1 for a. A stray closing one leaves
            // the depth at 0.
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
            ++i;
            push(TokKind::Punct, start, i, depth);
        } else if (c == ',' || c == ';' || c == '.') {
            ++i;
            push(TokKind::Punct, start, i, depth);
        } else {
            // These pairs must stay whole, because the rewriter compares operator texts such as ||
            // and <= directly.
            static const char* const twoChar[] = {"||", "<=", ">=", "<>", "!=", ":="};
            bool matched = false;
            for (const char* op : twoChar) {
                if (i + 1 < n && sql[i] == op[0] && sql[i + 1] == op[1]) {
                    i += 2;
                    matched = true;
                    break;
                }
            }
            if (!matched) ++i;
            push(TokKind::Op, start, i, depth);
        }
    }
    return out;
}

} // namespace detail
} // namespace db
} // namespace zub
