// SqlUpdate: the handlers' own state updates of a business row, built
// column by column so each column's SQL text and its bound value stay
// together, and run with every value bound, never spliced into the text.
//
//     SqlUpdate upd(row, "CREDITINFO");
//     upd.Set("PROCSTATE", "11").Set("ERRCODE", "1099").SetSql("ANSTIME", "SYSDATE");
//     KeyCreditRow(upd, strWorkDateB, strSender, strSeqNo);   // the table's key
//     upd.Where("TRANSCODE", strType);                         // a further condition
//     upd.Exec();
//
// gives "UPDATE CREDITINFO SET PROCSTATE=:1, ERRCODE=:2, ANSTIME=SYSDATE
// WHERE SUBDATE=:3 AND SNODENO=:4 AND SNDEQ=:5 AND TRANSCODE=:6" (the
// placeholders are the row's own, numbered in order of appearance whatever
// order Set and Where were called in) with its six values. The statement
// runs inside the caller's unit of work and commits nothing; a failed
// statement is undone alone by the data-access layer, the unit of work goes
// on.
#pragma once

#include <string>
#include <vector>

#include "cstring.h"
#include "zub.h"

class SqlUpdate {
public:
    // An update of szTable (its schema-qualified name taken from row), run
    // on row's connection (the process-wide one when the row has none).
    // row must outlive the update.
    SqlUpdate(zub::db::EntityBase& row, const char* szTable);

    // COLUMN=:n bound to a text (an empty text binds NULL) or an integer.
    SqlUpdate& Set(const char* szColumn, const char* szText);
    SqlUpdate& Set(const char* szColumn, const CString& strText) { return Set(szColumn, static_cast<const char*>(strText)); }
    SqlUpdate& Set(const char* szColumn, int nValue);
    // COLUMN=<szSql>, a fixed SQL expression of the program ("SYSDATE").
    SqlUpdate& SetSql(const char* szColumn, const char* szSql);
    // AND COLUMN=:n in the WHERE clause.
    SqlUpdate& Where(const char* szColumn, const char* szText);
    SqlUpdate& Where(const char* szColumn, const CString& strText) { return Where(szColumn, static_cast<const char*>(strText)); }

    // The statement text.
    std::string Sql() const;
    // The statement with its values for a trace line: sql + " [v1, v2, ...]",
    // texts quoted.
    std::string Show() const;
    // Runs it: 0 when the statement ran, whether it changed rows or not; -1
    // when it failed, with the failure recorded as the row's database error
    // (dbError()). Nothing is thrown.
    int Exec();
    // The rows the last Exec changed (0 after a failure or before any run).
    int Changed() const { return m_nChanged; }

private:
    struct Column {
        std::string strName;
        std::string strSql; // a fixed expression, or empty for a bound value
        bool bInt;
        std::string strText;
        int nInt;
    };
    std::vector<const Column*> Bound() const;

    zub::db::EntityBase& m_row;
    std::string m_strTable;
    std::vector<Column> m_set;
    std::vector<Column> m_where;
    int m_nChanged = 0;
};

// The key of the credit business tables, which share it (CREDITINFO,
// CREDITREMITINFO, FTCREDITREMITINFO, CREDITBACKINFO, FTCREDITBACKINFO):
// SUBDATE, SNODENO and SNDEQ, the sequence number without its leading '0'
// characters (NoLeadingZeros) wherever it is bound.
void KeyCreditRow(SqlUpdate& upd, const CString& strWorkDateB, const CString& strSender, const CString& strSeqNo);
