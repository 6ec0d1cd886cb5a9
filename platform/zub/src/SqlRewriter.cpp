/*
 * Translates Oracle SQL into PostgreSQL by working on tokens instead of raw text. The Rewriter
 * constructor lexes the statement and numbers its placeholders; run then classifies it, works out
 * which parameters and literals belong to secret columns, and builds a masked trace text. A
 * procedure block becomes a CALL, and other statements go through two marking passes and emit. The
 * marking passes leave the tokens alone: they record what to drop in deleted_ and what to add in
 * insertBefore_, and emit applies both while it translates words and operators.
 */
#include "SqlRewriter.h"

#include <cstdlib>
#include <map>

#include "SqlLexer.h"

namespace zub {
namespace db {
namespace detail {

namespace {

// Oracle's SYSDATE: local date and time in whole seconds, fixed for the
// statement (statement_timestamp, not the transaction's start as now()).
const char* const kSysdate = "CAST(date_trunc('second', statement_timestamp()) AS timestamp(0))";

bool isWord(const Token& t, const char* upper) {
    return t.kind == TokKind::Word && upperAscii(t.text) == upper;
}
bool isPunct(const Token& t, const char* p) { return t.kind == TokKind::Punct && t.text == p; }
bool isSignificant(const Token& t) { return t.kind != TokKind::Space && t.kind != TokKind::Comment; }

// Good for one run only, since the marks stay behind and a second run would add the same text
// again. The SQL is held by reference and must outlive the object; rewriteSql does both within one
// expression.
class Rewriter {
public:
    explicit Rewriter(const std::string& sql) : sql_(sql), t_(lexSql(sql)) {
        const int n = static_cast<int>(t_.size());
        phNumber_.assign(n, 0);
        deleted_.assign(n, false);
        for (int i = 0; i < n; ++i) {
            // Numbers go by position, not by name: a = :x OR b = :x yields $1 and $2, so a value
            // is needed for each occurrence.
            if (t_[i].kind == TokKind::Placeholder) phNumber_[i] = ++paramCount_;
        }
    }

    RewrittenSql run() {
        RewrittenSql r;
        r.paramCount = paramCount_;
        r.kind = classify();
        r.secretParam.assign(paramCount_, false);
        // Has to come before the loop below and before traceText, because columnFor looks in
        // insertColumn_ first.
        findInsertColumns();
        for (int i = 0; i < size(); ++i) {
            if (t_[i].kind == TokKind::Placeholder && isSecretColumn(columnFor(i))) {
                // Placeholder numbers start at 1, the vector at 0.
                r.secretParam[phNumber_[i] - 1] = true;
            }
        }
        r.traceText = traceText();
        // When the block has another shape, callBlock returns false without touching r.text, and
        // the statement takes the ordinary path with its BEGIN kept.
        if (r.kind == SqlKind::Call && callBlock(r.text)) return r;
        // Goes before the ROWNUM pass: both append to insertBefore_, and at a shared index the
        // name must precede LIMIT.
        nameDerivedTables();
        markRownumLimits();
        r.text = emit(0, size());
        // emit stops before index size(), so a LIMIT or a table name due after the last token is
        // added here.
        if (insertBefore_.count(size())) r.text += insertBefore_[size()];
        return r;
    }

private:
    int size() const { return static_cast<int>(t_.size()); }

    // Passing -1 finds the first significant token. The result is size() when none follows, and
    // prevSig gives -1; at and atPunct answer false for both, so calls can be chained without
    // range checks.
    int nextSig(int i) const {
        for (int j = i + 1; j < size(); ++j)
            if (isSignificant(t_[j])) return j;
        return size();
    }
    int prevSig(int i) const {
        for (int j = i - 1; j >= 0; --j)
            if (isSignificant(t_[j])) return j;
        return -1;
    }
    bool at(int i, const char* word) const { return i >= 0 && i < size() && isWord(t_[i], word); }
    bool atPunct(int i, const char* p) const { return i >= 0 && i < size() && isPunct(t_[i], p); }
    // Index of the ')' that closes the '(' at `open` (size() when missing).
    int closing(int open) const {
        for (int j = open + 1; j < size(); ++j)
            if (isPunct(t_[j], ")") && t_[j].depth == t_[open].depth) return j;
        return size();
    }

    SqlKind classify() const {
        int first = nextSig(-1);
        if (first >= size()) return SqlKind::Write;
        if (at(first, "SELECT") || at(first, "WITH") || atPunct(first, "(")) return queryKind();
        if (at(first, "BEGIN")) {
            int j = nextSig(first);
            // BEGIN pay(1); END; is a call, while a bare BEGIN, BEGIN WORK or BEGIN TRANSACTION
            // opens a transaction and falls through to Write.
            if (j < size() && t_[j].kind == TokKind::Word && !at(j, "WORK") && !at(j, "TRANSACTION"))
                return SqlKind::Call;
        }
        if (at(first, "CALL")) return SqlKind::Call;
        if (at(first, "COMMIT")) return SqlKind::Commit;
        if (at(first, "ROLLBACK")) {
            // ROLLBACK TO SAVEPOINT is an ordinary statement.
            return at(nextSig(first), "TO") ? SqlKind::Write : SqlKind::Rollback;
        }
        return SqlKind::Write;
    }

    // A text that reads like a query may still change data: a data-modifying
    // WITH (an INSERT, UPDATE, DELETE or MERGE that begins a statement, after
    // a '(' at any depth or after the WITH list's ')'), SELECT ... INTO (a
    // new table), and a draw from a sequence. The UPDATE of FOR [NO KEY]
    // UPDATE follows FOR or KEY, never a parenthesis. Literals, quoted names
    // and comments are single tokens, so nothing inside them counts.
    SqlKind queryKind() const {
        bool locks = false, draws = false, parenthesis = false;
        for (int i = 0; i < size(); ++i) {
            const Token& t = t_[i];
            if (isPunct(t, "(")) parenthesis = true;
            if (t.kind != TokKind::Word) continue;
            const std::string up = upperAscii(t.text);
            if (up == "INSERT" || up == "UPDATE" || up == "DELETE" || up == "MERGE") {
                const int p = prevSig(i);
                if (atPunct(p, "(") || atPunct(p, ")")) return SqlKind::Write;
            } else if (up == "INTO") {
                return SqlKind::Write;
            } else if (up == "FOR") {
                const int j = nextSig(i);
                // The next word decides, so the FOR in substring(a FROM 1 FOR 3) does not count as
                // a lock.
                if (at(j, "UPDATE") || at(j, "SHARE") || at(j, "NO") || at(j, "KEY")) locks = true;
            } else if (up == "NEXTVAL") {
                draws = true;
            }
        }
        // Signs of a write have already returned from the loop, so a write outranks a lock, and a
        // lock outranks a sequence draw.
        if (locks) return SqlKind::LockingQuery;
        if (!draws) return SqlKind::PlainQuery;
        // A draw with anything else that runs code (a call, a subquery) is
        // not only a draw: it may write, and goes as a write does.
        return parenthesis ? SqlKind::Write : SqlKind::Draw;
    }

    // "BEGIN name(args); END;" -> "CALL name(args)".
    bool callBlock(std::string& out) {
        int b = nextSig(-1);
        if (!at(b, "BEGIN")) {
            out = emit(0, size());
            return true;
        }
        int nameStart = nextSig(b);
        int i = nameStart;
        int last = i;
        // Follows a dotted name such as pkg.proc, with blanks or comments allowed around the dots;
        // last ends on its final part.
        while (i < size() && (t_[i].kind == TokKind::Word || t_[i].kind == TokKind::QuotedIdent)) {
            last = i;
            int dot = nextSig(i);
            if (!atPunct(dot, ".")) break;
            i = nextSig(dot);
        }
        int open = nextSig(last);
        int close = last;
        // CALL needs parentheses even without arguments: BEGIN refresh; END; becomes CALL
        // refresh().
        std::string args = "()";
        if (atPunct(open, "(")) {
            close = closing(open);
            if (close >= size()) return false;
            // The arguments go through emit, so placeholders and functions inside them are
            // translated too.
            args = emit(open, close + 1);
        }
        int semi = nextSig(close);
        int end = atPunct(semi, ";") ? nextSig(semi) : semi;
        // A second statement in the block puts some other token here, and the block is then not
        // reduced to a single CALL.
        if (!at(end, "END")) return false;
        int tail = nextSig(end);
        if (atPunct(tail, ";")) tail = nextSig(tail);
        if (tail < size()) return false;
        out = "CALL " + emit(nameStart, last + 1) + args;
        return true;
    }

    // ROWNUM <= n (also < n, = 1) joined by AND at its level: drop it and
    // limit that query level instead. The rows taken are then the first ones
    // in the level's order, which is one of the arbitrary choices Oracle may
    // make.
    void markRownumLimits() {
        for (int i = 0; i < size(); ++i) {
            if (!isWord(t_[i], "ROWNUM")) continue;
            int op = nextSig(i);
            int val = nextSig(op);
            // In SELECT ROWNUM, a FROM t a comma follows instead of an operator, and the word is
            // left as it stands.
            if (op >= size() || val >= size() || t_[op].kind != TokKind::Op) continue;
            std::string limit;
            const std::string& o = t_[op].text;
            if (t_[val].kind == TokKind::Number) {
                long n = std::strtol(t_[val].text.c_str(), nullptr, 10);
                if (o == "<=") limit = std::to_string(n);
                else if (o == "<") limit = std::to_string(n > 0 ? n - 1 : 0);
                else if (o == "=" && n == 1) limit = "1";
                else continue;
            } else if (t_[val].kind == TokKind::Placeholder) {
                std::string p = "$" + std::to_string(phNumber_[val]);
                if (o == "<=") limit = p;
                else if (o == "<") limit = "(" + p + " - 1)";
                else continue;
            } else {
                continue;
            }
            const int depth = t_[i].depth;
            int levelEnd = size();
            for (int j = i + 1; j < size(); ++j) {
                // A closing parenthesis carries the outer depth, so the first one below ROWNUM's
                // own depth ends its query level. In (SELECT a FROM t WHERE ROWNUM <= 5) ROWNUM
                // has depth 1 and the parenthesis 0, and LIMIT 5 goes just before it.
                if (isPunct(t_[j], ")") && t_[j].depth < depth) {
                    levelEnd = j;
                    break;
                }
            }
            if (levelEnd == size()) {
                int lastSig = prevSig(size());
                // At the top level the limit must stand before a final semicolon, not after it.
                if (lastSig >= 0 && isPunct(t_[lastSig], ";")) levelEnd = lastSig;
            }
            int after = nextSig(val);
            int before = prevSig(i);
            if (at(after, "AND")) {
                // One neighbouring AND goes with the condition so that the rest still parses:
                // WHERE ROWNUM <= 5 AND a = 1 keeps WHERE a = 1 and gains LIMIT 5.
                markDeleted(i, after);
            } else if (at(before, "AND")) {
                markDeleted(before, val);
            } else if (at(before, "WHERE")) {
                bool endsClause = after >= levelEnd || at(after, "ORDER") || at(after, "GROUP") ||
                                  at(after, "FOR") || at(after, "UNION") || at(after, "MINUS") ||
                                  at(after, "INTERSECT") || at(after, "EXCEPT");
                // As the only condition it takes WHERE with it, but only if the clause ends there.
                // In WHERE ROWNUM <= 5 OR a = 1 dropping it would change the meaning, so it stays.
                if (!endsClause) continue;
                markDeleted(before, val);
            } else {
                continue;
            }
            insertBefore_[levelEnd] += " LIMIT " + limit;
        }
    }

    // Oracle lets a subquery in FROM go without a name; PostgreSQL wants one.
    void nameDerivedTables() {
        // Words that may follow a subquery without naming it; without this list the WHERE in FROM
        // (SELECT ...) WHERE would pass for a name. AS is absent, so AS x counts as named.
        static const char* const notAlias[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT",
                                               "EXCEPT", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS",
                                               "NATURAL", "ON", "FOR", "CONNECT", "START", "LIMIT", "OFFSET"};
        int named = 0;
        for (int i = 0; i < size(); ++i) {
            if (!isPunct(t_[i], "(")) continue;
            int before = prevSig(i);
            // Only a parenthesis right after FROM or JOIN is considered, so a subquery after IN or
            // EXISTS gets no name.
            if (!at(before, "FROM") && !at(before, "JOIN")) continue;
            int first = nextSig(i);
            if (!at(first, "SELECT") && !at(first, "WITH")) continue;
            int close = closing(i);
            if (close >= size()) continue;
            int after = nextSig(close);
            bool hasAlias = after < size() &&
                            (t_[after].kind == TokKind::QuotedIdent || t_[after].kind == TokKind::Word);
            if (hasAlias && t_[after].kind == TokKind::Word) {
                const std::string up = upperAscii(t_[after].text);
                for (const char* k : notAlias)
                    if (up == k) hasAlias = false;
            }
            // Keyed on the token behind the parenthesis, which may be size() when nothing follows.
            if (!hasAlias) insertBefore_[close + 1] += " zub_sq" + std::to_string(++named);
        }
    }

    void markDeleted(int from, int to) {
        for (int j = from; j <= to && j < size(); ++j) deleted_[j] = true;
    }

    // Emits tokens [from, to) rewritten.
    std::string emit(int from, int to) {
        std::string out;
        for (int i = from; i < to; ++i) {
            auto ins = insertBefore_.find(i);
            // Comes before the deleted_ test, so text due at the index of a dropped token is still
            // written.
            if (ins != insertBefore_.end()) out += ins->second;
            if (deleted_[i]) continue;
            const Token& t = t_[i];
            switch (t.kind) {
            case TokKind::Placeholder:
                out += "$" + std::to_string(phNumber_[i]);
                break;
            case TokKind::String:
                // Oracle treats an empty literal as NULL, PostgreSQL as a text of length zero.
                out += (t.text == "''") ? std::string("NULL") : t.text;
                break;
            case TokKind::Op:
                // In PostgreSQL || gives NULL when one side is NULL, where Oracle joins the other
                // side alone. Neither ||| nor ora_substr is built into PostgreSQL, so the target
                // database has to define them.
                out += (t.text == "||") ? std::string("|||") : t.text;
                break;
            case TokKind::Word:
                // emitWord may take several tokens; i lands on the last one used and the loop
                // steps past it.
                i = emitWord(i, to, out);
                break;
            default:
                out += t.text;
            }
        }
        return out;
    }

    // Emits the word at i (and what it swallows); returns the last index used.
    int emitWord(int i, int to, std::string& out) {
        const std::string up = upperAscii(t_[i].text);
        const int next = nextSig(i);
        // The parenthesis must also lie inside the range being emitted, since nested calls of emit
        // cover only part of the tokens.
        const bool call = atPunct(next, "(") && next < to;
        if (up == "NVL" && call) {
            out += "COALESCE";
            return i;
        }
        if (up == "SUBSTR" && call) {
            out += "ora_substr";
            return i;
        }
        if (up == "MINUS") {
            out += "EXCEPT";
            return i;
        }
        // After a dot it is a column, as in t.SYSDATE, and is kept.
        if (up == "SYSDATE" && !call && !atPunct(prevSig(i), ".")) {
            out += "(";
            out += kSysdate;
            out += ")";
            return i;
        }
        if (up == "TRIM" && call) {
            int close = closing(next);
            if (close < to) {
                // Oracle's TRIM yields NULL when only blanks were there, which NULLIF reproduces.
                // The argument is emitted recursively: TRIM(NVL(a, b)) becomes
                // NULLIF(TRIM(COALESCE(a, b)), ''). Returning close skips the tokens already
                // written.
                out += "NULLIF(TRIM(" + emit(next + 1, close) + "), '')";
                return close;
            }
        }
        if (up == "DECODE" && call) {
            int close = closing(next);
            if (close < to) {
                std::string c = decodeCase(next, close);
                if (!c.empty()) {
                    out += c;
                    return close;
                }
            }
        }
        // name[.name].NEXTVAL / CURRVAL, written without blanks.
        if (!atPunct(prevSig(i), ".")) {
            int j = i;
            std::string name = t_[i].text;
            while (j + 2 < to && isPunct(t_[j + 1], ".") && t_[j + 2].kind == TokKind::Word) {
                const std::string part = upperAscii(t_[j + 2].text);
                if (part == "NEXTVAL" || part == "CURRVAL") {
                    out += (part == "NEXTVAL" ? "nextval('" : "currval('") + name + "')";
                    return j + 2;
                }
                name += "." + t_[j + 2].text;
                j += 2;
            }
        }
        out += t_[i].text;
        return i;
    }

    // DECODE(e, s1, r1, s2, r2, ..., [d]) as a CASE that matches NULL to NULL
    // like DECODE does. "" when it has fewer than three arguments.
    std::string decodeCase(int open, int close) {
        std::vector<std::pair<int, int>> args;
        int start = open + 1;
        for (int j = open + 1; j < close; ++j) {
            // Only commas one level inside this DECODE separate its arguments; those of a nested
            // f(x, y) lie deeper and are passed over.
            if (isPunct(t_[j], ",") && t_[j].depth == t_[open].depth + 1) {
                args.emplace_back(start, j);
                start = j + 1;
            }
        }
        args.emplace_back(start, close);
        // The empty result makes emitWord write the call out unchanged.
        if (args.size() < 3) return "";
        // The parentheses keep an argument such as a + b together inside the comparison.
        auto arg = [&](std::size_t k) { return "(" + trim(emit(args[k].first, args[k].second)) + ")"; };
        // DECODE gives the type of its first result: when that is a text
        // literal (or NULL), every result is text.
        const Token& firstResult = t_[nextSig(args[2].first - 1)];
        const bool asText = firstResult.kind == TokKind::String || isWord(firstResult, "NULL");
        auto result = [&](std::size_t k) { return asText ? "CAST(" + arg(k) + " AS text)" : arg(k); };
        std::string e = arg(0);
        std::string out = "(CASE";
        std::size_t k = 1;
        // Pairs start at 1, and one argument left over is the default. DECODE(a, 1, 'x', 'y')
        // gives (CASE WHEN (a) IS NOT DISTINCT FROM (1) THEN CAST(('x') AS text) ELSE CAST(('y')
        // AS text) END). Without a default there is no ELSE, and CASE then yields NULL as DECODE
        // does.
        for (; k + 1 < args.size(); k += 2) {
            out += " WHEN " + e + " IS NOT DISTINCT FROM " + arg(k) + " THEN " + result(k + 1);
        }
        if (k < args.size()) out += " ELSE " + result(k);
        out += " END)";
        return out;
    }

    static std::string trim(const std::string& s) {
        std::size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return "";
        std::size_t e = s.find_last_not_of(" \t\r\n");
        return s.substr(b, e - b + 1);
    }

    // For an INSERT with a column list and VALUES: which column each value
    // item at depth 1 of the VALUES list goes to.
    void findInsertColumns() {
        int first = nextSig(-1);
        if (!at(first, "INSERT")) return;
        int open = -1;
        for (int i = first; i < size(); ++i) {
            if (isPunct(t_[i], "(") && t_[i].depth == 0) {
                open = i;
                break;
            }
            // VALUES or SELECT ahead of any parenthesis means there is no column list, so
            // positions cannot be matched to names.
            if (at(i, "VALUES") || at(i, "SELECT")) return;
        }
        if (open < 0) return;
        int close = closing(open);
        std::vector<std::string> cols;
        for (int i = open + 1; i < close; ++i) {
            if (t_[i].kind == TokKind::Word || t_[i].kind == TokKind::QuotedIdent) cols.push_back(t_[i].text);
        }
        int values = nextSig(close);
        if (!at(values, "VALUES")) return;
        int vopen = nextSig(values);
        if (!atPunct(vopen, "(")) return;
        int vclose = closing(vopen);
        int item = 0;
        for (int i = vopen + 1; i < vclose; ++i) {
            // Commas at the list's own level advance the item. In INSERT INTO u (id, pwd) VALUES
            // (:1, :2) the second placeholder maps to pwd, so secretParam[1] becomes true. Tokens
            // nested inside an item, such as f(:2), map to that item's column as well.
            if (isPunct(t_[i], ",") && t_[i].depth == t_[vopen].depth + 1) {
                ++item;
                continue;
            }
            // Items beyond the column list are left unmapped.
            if (item < static_cast<int>(cols.size())) insertColumn_[i] = cols[item];
        }
    }

    // The column a placeholder or literal at i is written to or compared with.
    std::string columnFor(int i) const {
        auto ins = insertColumn_.find(i);
        if (ins != insertColumn_.end()) return ins->second;
        int p = prevSig(i);
        if (p < 0) return "";
        const Token& op = t_[p];
        bool comparing = (op.kind == TokKind::Op &&
                          (op.text == "=" || op.text == "<>" || op.text == "!=" || op.text == "<" ||
                           op.text == ">" || op.text == "<=" || op.text == ">=")) ||
                         isWord(op, "LIKE");
        if (!comparing) return "";
        int q = prevSig(p);
        if (q < 0) return "";
        // The name right before the operator is enough: in u.pwd = :1 that is pwd, without its
        // qualifier.
        if (t_[q].kind == TokKind::Word || t_[q].kind == TokKind::QuotedIdent) return t_[q].text;
        return "";
    }

    // Rebuilds the text from the tokens as they were read, before any translation, so the trace
    // shows the caller's own SQL with placeholders unchanged.
    std::string traceText() const {
        std::string out;
        out.reserve(sql_.size());
        for (int i = 0; i < size(); ++i) {
            const Token& t = t_[i];
            if (t.kind == TokKind::String && t.text != "''" && isSecretColumn(columnFor(i))) {
                // The mask has a fixed width, so the length of the literal does not show either.
                out += "'***'";
            } else {
                out += t.text;
            }
        }
        return out;
    }

    const std::string& sql_;
    std::vector<Token> t_;
    // Parameter number for each token index, 0 where the token is not a placeholder.
    std::vector<int> phNumber_;
    std::vector<bool> deleted_;
    // Text to write ahead of a token index; the key size() stands for the end of the statement.
    std::map<int, std::string> insertBefore_;
    std::map<int, std::string> insertColumn_;
    int paramCount_ = 0;
};

} // namespace

// Matches anywhere in the name and in either case, so user_password and a quoted "Pwd" both count.
// A name that merely contains PASS, such as PASSENGER_NO, is masked too.
bool isSecretColumn(const std::string& name) {
    std::string up = upperAscii(name);
    return up.find("PASS") != std::string::npos || up.find("PWD") != std::string::npos;
}

RewrittenSql rewriteSql(const std::string& oracleSql) { return Rewriter(oracleSql).run(); }

} // namespace detail
} // namespace db
} // namespace zub
