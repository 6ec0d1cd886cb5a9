// Turns the Oracle SQL the programs write into SQL that PostgreSQL runs with
// the same meaning. The rewrite works on tokens (see SqlLexer), so literals,
// quoted names and comments are never touched except as listed:
//
//   :1, :name (placeholders)       $1, $2, ... in order of appearance
//   ''  (the empty literal)        NULL (Oracle's empty string is NULL)
//   SYSDATE                        the statement's local time, whole seconds
//   seq.NEXTVAL / seq.CURRVAL      nextval('seq') / currval('seq')
//   NVL(a, b)                      COALESCE(a, b) (unifies the types, as NVL)
//   DECODE(e, s1, r1, ..., d)      CASE WHEN e IS NOT DISTINCT FROM s1 ...
//                                  (all results text when the first is)
//   TRIM(...)                      NULLIF(TRIM(...), '') (blank -> NULL)
//   SUBSTR(...)                    ora_substr(...) (Oracle's start positions)
//   a || b                         a ||| b (NULL-tolerant concatenation)
//   MINUS                          EXCEPT
//   ROWNUM <= n / < n / = 1        removed from the AND-chain of its WHERE,
//                                  LIMIT n at the end of its query level
//   FROM (SELECT ...)              FROM (SELECT ...) zub_sq1 (a name)
//   BEGIN proc(args); END;         CALL proc(args)
//
// ora_substr and the operator ||| come from the base schema file, with the
// date-time arithmetic operators and the DUAL view.
#pragma once

#include <string>
#include <vector>

namespace zub {
namespace db {
namespace detail {

// What a text may do, read from its tokens. A query-shaped text (SELECT,
// WITH, a parenthesis) is a write when it holds a statement that writes (a
// data-modifying WITH at any depth: an INSERT, UPDATE, DELETE or MERGE
// right after a '(' or a ')') or a SELECT ... INTO; else a locking query
// when it holds FOR UPDATE/SHARE/NO KEY/KEY; else a draw when it takes a
// sequence's NEXTVAL and holds no parenthesis (with a call or a subquery
// beside the draw it is a write); else a plain query. A plain query may
// still call a function that writes: the text cannot tell, the connection
// runs it read-only outside a unit of work (ConnectionImpl.h).
enum class SqlKind {
    PlainQuery,    // a query without FOR UPDATE, INTO or a draw
    Draw,          // a query whose only change is seq.NEXTVAL, without parentheses
    LockingQuery,  // SELECT ... FOR UPDATE / FOR SHARE
    Write,         // INSERT, UPDATE, DELETE, DDL, a writing WITH, SELECT INTO and anything else
    Call,          // a procedure call
    Commit,        // COMMIT [WORK]
    Rollback       // ROLLBACK [WORK]
};

struct RewrittenSql {
    std::string text;              // what PostgreSQL is given
    int paramCount = 0;            // placeholders, in order of appearance
    std::vector<bool> secretParam; // per placeholder: bound to a password column
    std::string traceText;         // the original text, password literals masked
    SqlKind kind = SqlKind::Write;
};

RewrittenSql rewriteSql(const std::string& oracleSql);

// Whether a column name names a password ("PASS" or "PWD" in it).
bool isSecretColumn(const std::string& name);

} // namespace detail
} // namespace db
} // namespace zub
