/*
 * Keeps one database connection for the whole process, together with the text of the last failed
 * attempt to open it.
 */
#include "zub/GlobalData.h"

#include <memory>

#include "zub/Exception.h"
#include "zub/db/Connection.h"

namespace zub {

namespace {

struct Process {
    std::unique_ptr<db::Connection> conn;
    std::string lastError;
};

Process& process() {
    static Process p;
    return p;
}

} // namespace

db::Connection* GlobalData::dbConn(const std::string& name, const std::string& user, const std::string& password) {
    Process& p = process();
    // An open connection is returned whatever name is passed; closeDbConn must come first to
    // switch to another.
    if (p.conn || name.empty()) return p.conn.get();
    try {
        p.conn.reset(new db::Connection(name, user, password));
        p.lastError.clear();
    } catch (const zub::Exception& e) {
        // conn stays null here, so the caller gets null and a later call with a name tries again.
        p.lastError = e.what();
    }
    return p.conn.get();
}

const std::string& GlobalData::lastConnectError() { return process().lastError; }

void GlobalData::closeDbConn() { process().conn.reset(); }

} // namespace zub
