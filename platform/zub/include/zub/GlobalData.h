// The process-wide database connection.
#pragma once

#include <string>

namespace zub {

namespace db {
class Connection;
}

class GlobalData {
public:
    // The first call with a database name opens the process-wide connection
    // (see db::Connection for the forms of `name`) and returns it, or nullptr
    // when it cannot be opened (lastConnectError() then says why). Every
    // later call, and a call with three empty texts, returns that connection
    // (nullptr while none is open). The connection lives until the process
    // ends; what it has not committed then is rolled back.
    static db::Connection* dbConn(const std::string& name, const std::string& user,
                                  const std::string& password);
    // Why the last attempt to open the connection failed ("" if it did not).
    static const std::string& lastConnectError();
    // Closes the process-wide connection (uncommitted work is rolled back);
    // the next dbConn call with a name opens a new one.
    static void closeDbConn();
};

} // namespace zub
