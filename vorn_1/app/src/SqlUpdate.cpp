/*
 * Builds an UPDATE of one table from chained calls and runs it with bound values. Set, SetSql and
 * Where collect columns, Sql writes the text with a bind flag per bound value, and Bound lists
 * those values in the same order, so that Exec can bind them by position. Exec does not commit and
 * leaves the collected columns in place.
 */
#include "SqlUpdate.h"

#include "CreditValues.h"
#include "DbConn.h"
#include "SqlQuote.h"

SqlUpdate::SqlUpdate(zub::db::EntityBase& row, const char* szTable)
    : m_row(row), m_strTable(row.tabNameWithSchema(szTable))
{
}

SqlUpdate& SqlUpdate::Set(const char* szColumn, const char* szText)
{
    m_set.push_back(Column{szColumn, "", false, szText ? szText : "", 0});
    return *this;
}

SqlUpdate& SqlUpdate::Set(const char* szColumn, int nValue)
{
    m_set.push_back(Column{szColumn, "", true, "", nValue});
    return *this;
}

// The text enters the statement as it stands, so it must never carry message data. An empty szSql
// would turn the column into a bound empty string.
SqlUpdate& SqlUpdate::SetSql(const char* szColumn, const char* szSql)
{
    m_set.push_back(Column{szColumn, szSql, false, "", 0});
    return *this;
}

SqlUpdate& SqlUpdate::Where(const char* szColumn, const char* szText)
{
    m_where.push_back(Column{szColumn, "", false, szText ? szText : "", 0});
    return *this;
}

// SET columns come before WHERE columns, as in Sql; a different order would bind values to the
// wrong columns. The pointers hold until the next Set or Where.
std::vector<const SqlUpdate::Column*> SqlUpdate::Bound() const
{
    std::vector<const Column*> bound;
    for (const std::vector<Column>* part : {&m_set, &m_where})
        for (const Column& c : *part)
            if (c.strSql.empty())
                bound.push_back(&c);
    return bound;
}

std::string SqlUpdate::Sql() const
{
    int n = 0;
    // Raw SQL uses up no number: a bound A, a raw B and a key C take flags 1, none and 2. Exec
    // counts the same values from position 0.
    auto value = [&](const Column& c) { return c.strSql.empty() ? m_row.getBindFlag(++n) : c.strSql; };
    std::string sql = "UPDATE " + m_strTable + " SET ";
    for (size_t i = 0; i < m_set.size(); ++i)
        sql += (i ? ", " : "") + m_set[i].strName + "=" + value(m_set[i]);
    // Without a Where call the statement has no condition and covers the whole table.
    for (size_t i = 0; i < m_where.size(); ++i)
        sql += (i ? " AND " : " WHERE ") + m_where[i].strName + "=" + value(m_where[i]);
    return sql;
}

std::string SqlUpdate::Show() const
{
    std::string out = Sql() + " [";
    bool bFirst = true;
    for (const Column* c : Bound()) {
        if (!bFirst)
            out += ", ";
        bFirst = false;
        out += c->bInt ? std::to_string(c->nInt) : entity::sqlQuote(c->strText);
    }
    return out + "]";
}

// Returns 0 when the statement ran, even if it matched no row; m_nChanged tells that case. On
// failure it returns -1 and the error text is in the row.
int SqlUpdate::Exec()
{
    zub::db::Connection* pConn = nullptr;
    zub::db::Statement* pStmt = nullptr;
    int nResult = 0;
    m_nChanged = 0;
    try {
        m_row.chkDbConn();
        pConn = m_row.dbConnetion();
        if (pConn == nullptr)
            pConn = &entity::dbConn();
        pStmt = pConn->createStatement(Sql());
        int nPos = 0;
        for (const Column* c : Bound()) {
            if (c->bInt)
                pStmt->setInt(nPos++, c->nInt);
            else
                pStmt->setString(nPos++, c->strText);
        }
        m_nChanged = pStmt->executeUpdate();
    } catch (const zub::Exception& e) {
        m_row.setDbError(e.code(), e.what());
        nResult = -1;
        m_nChanged = 0;
    } catch (...) {
        m_row.setDbError(-1, "Unknown Error(execSQL)");
        nResult = -1;
    }
    // Runs after success and failure alike; an error while releasing must not replace the result.
    if (pStmt != nullptr) {
        try {
            pConn->terminateStatement(pStmt);
        } catch (...) {
        }
    }
    return nResult;
}

// The number is bound without its leading zeros, so the row must be stored in that form to match.
void KeyCreditRow(SqlUpdate& upd, const CString& strWorkDateB, const CString& strSender, const CString& strSeqNo)
{
    upd.Where("SUBDATE", strWorkDateB).Where("SNODENO", strSender).Where("SNDEQ", NoLeadingZeros(strSeqNo));
}
