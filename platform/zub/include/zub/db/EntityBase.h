// Base of every row class: the connection a row object works on and the last
// error one of its operations recorded, plus the helpers the row classes
// build their SQL with.
#pragma once

#include <string>

#include "zub/Exception.h"
#include "zub/SQLRtn.h"

namespace zub {
namespace db {

class Connection;

class EntityBase {
public:
    // Keeps `conn` (not owned; nullptr for a copied row object, which takes
    // the process-wide connection when it first needs one).
    explicit EntityBase(Connection* conn);
    virtual ~EntityBase();

    // Makes sure dbConnetion() gives a usable connection: takes the
    // process-wide one when the object has none, and reconnects a connection
    // that was lost while no unit of work was open. Returns true; throws
    // zub::Exception when there is no usable connection.
    bool chkDbConn();
    Connection* dbConnetion() const { return conn_; }

    // The placeholder text of number n: ":n".
    std::string getBindFlag(int n) const;
    // The table name as SQL must write it. Tables live in the schema the
    // connection's search path names, so this is `name` unchanged.
    std::string tabNameWithSchema(const std::string& name) const;

    // The last error an operation recorded (code 0 and "" until one did).
    void setDbError(int code, const std::string& text);
    // As an exception object: code() and sqlcode() the code, what() and
    // sqlstate() the text.
    SQLException dbError() const;

    // Runs one complete statement without binds on the object's connection,
    // without committing: eSQLRtnOK when it changed rows (or was no
    // insert/update/delete), eSQLRtnNotFound when it changed none,
    // eSQLRtnFail on failure (recorded with setDbError).
    SQLRtn_t execSQL(const std::string& sql);
    // Commits the object's connection: eSQLRtnOK, or eSQLRtnFail (recorded).
    SQLRtn_t commit();

private:
    Connection* conn_;
    int errCode_ = 0;
    std::string errText_;
};

} // namespace db
} // namespace zub
