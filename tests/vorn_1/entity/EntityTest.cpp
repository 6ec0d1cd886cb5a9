/*
 * Gives a test its own connection and turns the statement trace it writes into parts that can be
 * compared. SetUp puts the trace path into the environment before it connects, and TearDown closes
 * the connection before it removes the path. trace() reads the whole file anew at each call, so a
 * test calls clearTrace() first to see just its own step.
 */
#include "EntityTest.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace entity_test {

void DbTest::SetUp() {
    setenv("ZUB_SQL_TRACE", work.file("trace.log").c_str(), 1);
    conn = zub::GlobalData::dbConn(db.name(), "", "");
    ASSERT_NE(conn, nullptr) << zub::GlobalData::lastConnectError();
}

void DbTest::TearDown() {
    zub::GlobalData::closeDbConn();
    unsetenv("ZUB_SQL_TRACE");
}

std::string DbTest::traceText() const { return vorn::test::readFile(work.file("trace.log")); }

void DbTest::clearTrace() const { std::ofstream(work.file("trace.log"), std::ios::trunc); }

std::vector<Traced> DbTest::trace() const {
    std::vector<Traced> out;
    std::istringstream in(traceText());
    std::string line;
    while (std::getline(in, line)) {
        // "<date> <time> [pid] <sql> [<binds>] -> <outcome>"
        const size_t head = line.find("] ");
        if (head == std::string::npos) continue;
        std::string rest = line.substr(head + 2);
        Traced t;
        // Searched from the end, so an arrow inside the statement's own text is not taken for the
        // outcome.
        const size_t arrow = rest.rfind(" -> ");
        if (arrow != std::string::npos) {
            t.outcome = rest.substr(arrow + 4);
            rest = rest.substr(0, arrow);
        }
        if (!rest.empty() && rest.back() == ']') {
            const size_t open = rest.rfind(" [");
            if (open != std::string::npos) {
                // For "X [0='a']" the size is 9 and open is 1, so five characters from 3 on give
                // "0='a'".
                t.binds = rest.substr(open + 2, rest.size() - open - 3);
                rest = rest.substr(0, open);
            }
        }
        t.sql = rest;
        out.push_back(t);
    }
    return out;
}

std::unique_ptr<zub::db::Connection> DbTest::otherConnection() const {
    return std::make_unique<zub::db::Connection>(db.name(), "", "");
}

std::string DbTest::committed(const std::string& sql) const {
    auto other = otherConnection();
    zub::db::SimpleQuery q(other.get());
    q.query(sql);
    zub::db::ResultSet* rs = q.getResultSet();
    return rs->rowCount() > 0 ? rs->getString(0) : std::string();
}

} // namespace entity_test
