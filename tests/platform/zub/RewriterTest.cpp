// The Oracle-to-PostgreSQL rewrite, text in and text out.
#include <gtest/gtest.h>

#include "SqlRewriter.h"

using zub::db::detail::rewriteSql;
using zub::db::detail::SqlKind;

namespace {

// The rewriter's answer must equal `postgres` byte for byte, blanks included. Where a ROWNUM
// condition is cut out, the blanks around it stay: `WHERE rownum <= 1 AND PSTATUS` becomes `WHERE
// PSTATUS` with two blanks, and tidying them in a row breaks it.
struct Case {
    const char* what;
    std::string oracle;
    // A std::string because the SYSDATE rows join theirs from pieces around kSysdate.
    std::string postgres;
};

// SYSDATE counts whole seconds. The fraction is cut by date_trunc before the cast, since a cast to
// timestamp(0) alone rounds: 10:00:00.7 would read 10:00:01, a second ahead. statement_timestamp()
// moves on with each statement, where now() would stand still for a whole transaction. The outer
// parentheses keep it one operand in `SYSDATE - 1`.
const std::string kSysdate = "(CAST(date_trunc('second', statement_timestamp()) AS timestamp(0)))";

// Placeholders become $1, $2 ... in the order they appear, whatever their own number or name: `:1,
// :3, :4` gives `$1, $2, $3`, so values are bound by place in the text. Oracle takes an empty
// string for NULL, hence '' turned into NULL and TRIM wrapped in NULLIF. `|||` and `ora_substr`
// are not built into PostgreSQL, so the database must define both before a rewritten text can run.
TEST(SqlRewrite, TextsOfEveryConstruct) {
    // DECODE holds two NULLs to be equal, which `=` does not, hence IS NOT DISTINCT FROM. The
    // branches of a CASE need one type, so one text literal among the results casts them all:
    // 'one', 2 and 'other' become text, while the nested DECODE(B,1,2) has only a number and gets
    // no cast. ROWNUM moves to a LIMIT at the end of its own query, less one when strict: `< 3`
    // gives LIMIT 2. Under OR no LIMIT can stand for it, since rows with B = 2 are wanted beyond
    // the count.
    const Case cases[] = {
        {"placeholders numbered by appearance, numbers skipping",
         "UPDATE T SET  A=:1, B=NULL, C=:3 WHERE K=:4", "UPDATE T SET  A=$1, B=NULL, C=$2 WHERE K=$3"},
        {"insert placeholders from 0", "INSERT INTO T (A, B) VALUES (:0, :1)", "INSERT INTO T (A, B) VALUES ($1, $2)"},
        {"named placeholders", "SELECT A FROM T WHERE B=:b AND C=:a", "SELECT A FROM T WHERE B=$1 AND C=$2"},
        {"literal, cast and comment are left alone",
         "SELECT ':1 || x', a::text FROM t -- :2 ||\n WHERE b = :1",
         "SELECT ':1 || x', a::text FROM t -- :2 ||\n WHERE b = $1"},
        {"quote inside a literal", "SELECT 'it''s :1' FROM DUAL WHERE a=:1", "SELECT 'it''s :1' FROM DUAL WHERE a=$1"},
        {"empty literal is NULL", "UPDATE T SET A = '', B = ' ' WHERE C <> ''", "UPDATE T SET A = NULL, B = ' ' WHERE C <> NULL"},
        {"SYSDATE", "INSERT INTO T (A, B) VALUES (:0, SYSDATE)", "INSERT INTO T (A, B) VALUES ($1, " + kSysdate + ")"},
        {"SYSDATE arithmetic", "SELECT sysdate - 1 FROM DUAL", "SELECT " + kSysdate + " - 1 FROM DUAL"},
        {"sequence", "SELECT message_seq.NEXTVAL VAL FROM DUAL", "SELECT nextval('message_seq') VAL FROM DUAL"},
        {"qualified sequence", "SELECT s.seq1.currval FROM DUAL", "SELECT currval('s.seq1') FROM DUAL"},
        {"a column named like a table is untouched", "SELECT t.NEXTVALUE FROM t", "SELECT t.NEXTVALUE FROM t"},
        {"NVL", "SELECT NVL(COUNT(*),0), NVL(sum(MONEY) ,0.0)FROM X", "SELECT COALESCE(COUNT(*),0), COALESCE(sum(MONEY) ,0.0)FROM X"},
        {"DECODE with default, text results",
         "SELECT DECODE(A,'1','one','2',2,'other') FROM T",
         "SELECT (CASE WHEN (A) IS NOT DISTINCT FROM ('1') THEN CAST(('one') AS text) WHEN (A) IS NOT DISTINCT FROM ('2') "
         "THEN CAST((2) AS text) ELSE CAST(('other') AS text) END) FROM T"},
        {"DECODE nested, without default",
         "SELECT DECODE(NVL(A,:1), 'x', DECODE(B,1,2)) FROM T",
         "SELECT (CASE WHEN (COALESCE(A,$1)) IS NOT DISTINCT FROM ('x') THEN ((CASE WHEN (B) IS NOT DISTINCT FROM (1) THEN (2) END)) END) FROM T"},
        {"TRIM", "SELECT TRIM(A) FROM T", "SELECT NULLIF(TRIM(A), '') FROM T"},
        {"SUBSTR", "SELECT SUBSTR(A,0,2) FROM T", "SELECT ora_substr(A,0,2) FROM T"},
        {"concatenation", "SELECT A || '|' || B FROM T", "SELECT A ||| '|' ||| B FROM T"},
        {"MINUS", "SELECT A FROM T MINUS SELECT A FROM U", "SELECT A FROM T EXCEPT SELECT A FROM U"},
        {"ROWNUM first in the condition, before ORDER BY",
         "SELECT A FROM T WHERE rownum <= 1 AND PSTATUS = '00' AND CDATE = '20240101' order by CDATE ,CSEQ ",
         "SELECT A FROM T WHERE  PSTATUS = '00' AND CDATE = '20240101' order by CDATE ,CSEQ  LIMIT 1"},
        {"ROWNUM last, strict", "SELECT A FROM T WHERE B = 1 AND ROWNUM < 3", "SELECT A FROM T WHERE B = 1  LIMIT 2"},
        {"ROWNUM alone, then FOR UPDATE", "SELECT A FROM T WHERE ROWNUM = 1 FOR UPDATE", "SELECT A FROM T  FOR UPDATE LIMIT 1"},
        {"ROWNUM in a subquery without a name",
         "SELECT COUNT(*) FROM (SELECT A FROM T WHERE ROWNUM <= :1)",
         "SELECT COUNT(*) FROM (SELECT A FROM T  LIMIT $1) zub_sq1"},
        {"named subqueries keep their names",
         "SELECT x.A FROM (SELECT A FROM T) x, U WHERE x.A IN (SELECT A FROM (SELECT A FROM V) WHERE A > 1)",
         "SELECT x.A FROM (SELECT A FROM T) x, U WHERE x.A IN (SELECT A FROM (SELECT A FROM V) zub_sq1 WHERE A > 1)"},
        {"ROWNUM in OR is left to the server", "SELECT A FROM T WHERE ROWNUM <= 1 OR B = 2", "SELECT A FROM T WHERE ROWNUM <= 1 OR B = 2"},
        {"anonymous block calling a procedure", "BEGIN net_bank_transcode(:1,:2,:3,:4); END;", "CALL net_bank_transcode($1,$2,$3,$4)"},
        {"anonymous block without arguments", "begin s.p; end;", "CALL s.p()"},
        {"FOR UPDATE at the end of a caller's condition",
         "SELECT A FROM T WHERE K='1' for update", "SELECT A FROM T WHERE K='1' for update"},
        {"GBK text whose second bytes look like | and \\",
         "SELECT '\x81\x7c\x81\x5c' || A FROM T WHERE B = '\x81\x7c'",
         "SELECT '\x81\x7c\x81\x5c' ||| A FROM T WHERE B = '\x81\x7c'"},
    };
    // EXPECT rather than ASSERT, so one broken construct does not hide the rows after it; `what`
    // names the row that failed.
    for (const Case& c : cases) {
        EXPECT_EQ(rewriteSql(c.oracle).text, c.postgres) << c.what;
    }
}

// The kind is found despite leading blanks and lower case. ROLLBACK TO SAVEPOINT must not pass for
// Rollback: it undoes part of a unit of work and leaves the unit open, so it counts as Write like
// other statements.
TEST(SqlRewrite, KindsAndPlaceholderCounts) {
    const struct {
        std::string sql;
        SqlKind kind;
        // Placeholders found in the text, which is how many values a caller has to bind.
        int params;
    } cases[] = {
        {"SELECT A FROM T WHERE B=:1", SqlKind::PlainQuery, 1},
        {" select a from t where b = :1 for update", SqlKind::LockingQuery, 1},
        {"SELECT A FROM T FOR SHARE", SqlKind::LockingQuery, 0},
        {"UPDATE T SET A=:1 WHERE B=:2", SqlKind::Write, 2},
        {"CREATE TABLE T (A int)", SqlKind::Write, 0},
        {"BEGIN dsf_bat_net(:1,:2,:3,:4); END;", SqlKind::Call, 4},
        {"commit", SqlKind::Commit, 0},
        {"ROLLBACK", SqlKind::Rollback, 0},
        {"ROLLBACK TO SAVEPOINT a", SqlKind::Write, 0},
    };
    for (const auto& c : cases) {
        auto r = rewriteSql(c.sql);
        EXPECT_EQ(r.kind, c.kind) << c.sql;
        EXPECT_EQ(r.paramCount, c.params) << c.sql;
    }
}

// A text that reads like a query but writes is never a plain query (which
// runs read-only outside a unit of work, and carries no commit mark of its
// own kind); what only reads stays one, whatever literals, quoted names and
// comments say.
TEST(SqlRewrite, AQueryThatWritesIsNeverAPlainQuery) {
    // A writing verb decides wherever it starts a statement: in a WITH at whatever depth, or after
    // the list. INTO after the select list decides too. Write wins over LockingQuery when a text
    // does both. Draw is kept for a NEXTVAL with nothing beside it that could write, because a
    // draw runs on its own without opening a unit of work: with `tw_put(1)` next to it, that
    // function's row would be committed without the program's commit.
    const struct {
        const char* what;
        std::string sql;
        SqlKind kind;
    } cases[] = {
        {"a writing WITH", "WITH n AS (INSERT INTO t VALUES (1) RETURNING k) SELECT k FROM n", SqlKind::Write},
        {"a WITH whose statement inserts", "WITH a AS (SELECT 1 k) INSERT INTO t SELECT k FROM a", SqlKind::Write},
        {"a writing WITH second in the list, a subquery in it",
         "WITH a AS (SELECT 1 k), b AS (DELETE FROM t WHERE k IN (SELECT k FROM a) RETURNING k) SELECT count(*) FROM b",
         SqlKind::Write},
        {"a materialized writing WITH", "with a as materialized (update t set v = 1 returning k) select * from a",
         SqlKind::Write},
        {"a writing WITH two levels down",
         "WITH a AS (WITH b AS (DELETE FROM t RETURNING k) SELECT k FROM b) SELECT * FROM a", SqlKind::Write},
        {"a writing WITH in parentheses, a comment before it",
         "(WITH a AS (/* x */ DELETE FROM t RETURNING k) SELECT 1)",
         SqlKind::Write},
        {"SELECT INTO", "SELECT k INTO t2 FROM t", SqlKind::Write},
        {"SELECT INTO after a WITH", "WITH a AS (SELECT 1 k) SELECT k INTO TEMP t2 FROM a", SqlKind::Write},
        {"a draw beside a call", "SELECT message_seq.NEXTVAL, tw_put(1) FROM DUAL", SqlKind::Write},
        {"a draw written as a call", "SELECT nextval('message_seq') FROM DUAL", SqlKind::Write},
        {"a writing WITH that also locks", "WITH a AS (DELETE FROM t RETURNING k) SELECT * FROM u FOR UPDATE",
         SqlKind::Write},
        {"FOR UPDATE after a reading WITH", "WITH a AS (SELECT k FROM t) SELECT * FROM a FOR UPDATE",
         SqlKind::LockingQuery},
        {"FOR NO KEY UPDATE", "SELECT k FROM t WHERE (k) = (1) FOR NO KEY UPDATE", SqlKind::LockingQuery},
        {"a draw", "SELECT message_seq.NEXTVAL VAL FROM DUAL", SqlKind::Draw},
        {"a draw joined to a text", "select 'M' || s.q.nextval from dual", SqlKind::Draw},
        {"a reading WITH", "WITH a AS (SELECT k FROM t) SELECT * FROM a", SqlKind::PlainQuery},
        {"queries in parentheses", "(SELECT k FROM t) UNION (SELECT k FROM u)", SqlKind::PlainQuery},
        {"verbs in a literal, a quoted name and comments",
         "SELECT 'INSERT INTO t', \"delete\" FROM t /* (DELETE FROM t) */ WHERE v = ')UPDATE' -- (INSERT\n",
         SqlKind::PlainQuery},
        {"verbs inside names", "SELECT insert_date, t.updated FROM t", SqlKind::PlainQuery},
        {"CURRVAL", "SELECT message_seq.CURRVAL FROM DUAL", SqlKind::PlainQuery},
        // The text cannot tell: outside a unit of work the server refuses it
        // the write.
        {"a call of a function that writes", "SELECT tw_put(1) FROM DUAL", SqlKind::PlainQuery},
    };
    // Only the kind is compared here, so a row may use a construct whose rewritten text is not
    // pinned down.
    for (const auto& c : cases) EXPECT_EQ(rewriteSql(c.sql).kind, c.kind) << c.what;
}

// An INSERT pairs each value with its column by position in the two lists, an UPDATE by the
// assignment it stands in. Both ways must work for bound values, flagged in secretParam, and for
// literals, replaced in traceText.
TEST(SqlRewrite, PasswordValuesAreMaskedInTheTrace) {
    auto ins = rewriteSql("INSERT INTO BNKINFO (BANKNO, PASSWD, NAME) VALUES (:0, :1, 'x')");
    EXPECT_EQ(ins.secretParam, (std::vector<bool>{false, true}));

    // The flags are indexed from 0 by order of appearance, not by the placeholder's number: `:1`
    // is flag 0 here, while in the INSERT above `:1` is flag 1. The WHERE value has a flag as
    // well, so there is one for each bound value.
    auto upd = rewriteSql("UPDATE DSF_CHECK SET  PAYPASS=:1, STATUS=:2 WHERE SEQNO=:3");
    EXPECT_EQ(upd.secretParam, (std::vector<bool>{true, false, false}));

    // The mask has three asterisks for a value of six letters, so the trace does not give its
    // length away. The neighbouring literal stays readable.
    auto lit = rewriteSql("UPDATE BNKINFO SET PASSWD = 'secret', NAME = 'kept' WHERE BANKNO = '1'");
    EXPECT_EQ(lit.traceText, "UPDATE BNKINFO SET PASSWD = '***', NAME = 'kept' WHERE BANKNO = '1'");

    auto insLit = rewriteSql("INSERT INTO T (A, PAYPASSWORD) VALUES ('a', 'secret')");
    EXPECT_EQ(insLit.traceText, "INSERT INTO T (A, PAYPASSWORD) VALUES ('a', '***')");
}

} // namespace
