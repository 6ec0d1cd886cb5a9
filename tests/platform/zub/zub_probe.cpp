// zub_probe DBNAME USER PASSWORD SCRIPT
//
// A test program that works on the database through the zub layer as the
// centre's programs do, one command per line of SCRIPT, so tests can watch
// several processes share the database:
//   exec SQL      runs SQL; prints "exec rows=N" or "exec error SQLSTATE"
//   query SQL     prints "row " and the first row's columns joined by '|',
//                 or "row none"
//   commit        prints "commit ok" or "commit error SQLSTATE"
//   rollback      prints "rollback ok"
//   keep          keeps a commit point (keepCommitPoint)
//   listen        sets a unit listener that prints "unit committed" or
//                 "unit lost" (lastUnitLost) or "unit rolled back"
//   losses        prints "losses N" (lossCount)
//   session       prints "session N" (sessionNumber)
//   touch PATH    creates PATH (tells the test a point was reached)
//   wait PATH     waits until PATH exists (30 s at most, then exit 3)
//   crash         ends the process by SIGKILL
//   exit N        ends with status N without committing
// Lines go to standard output, flushed one by one.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "zub.h"

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool waitForFile(const std::string& path) {
    for (int i = 0; i < 3000; ++i) {
        if (::access(path.c_str(), F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: zub_probe DBNAME USER PASSWORD SCRIPT\n");
        return 2;
    }
    zub::db::Connection* conn = zub::GlobalData::dbConn(argv[1], argv[2], argv[3]);
    if (!conn) {
        std::fprintf(stderr, "zub_probe: %s\n", zub::GlobalData::lastConnectError().c_str());
        return 2;
    }
    std::ifstream script(argv[4]);
    std::string line;
    while (std::getline(script, line)) {
        const std::size_t sp = line.find(' ');
        const std::string cmd = line.substr(0, sp);
        const std::string arg = sp == std::string::npos ? "" : line.substr(sp + 1);
        try {
            if (cmd == "exec") {
                zub::db::Statement* s = conn->createStatement(arg);
                int rows = 0;
                try {
                    rows = s->executeUpdate();
                } catch (...) {
                    conn->terminateStatement(s);
                    throw;
                }
                conn->terminateStatement(s);
                say("exec rows=" + std::to_string(rows));
            } else if (cmd == "query") {
                zub::db::SimpleQuery q(conn);
                q.query(arg);
                zub::db::ResultSet* rs = q.getResultSet();
                std::string row;
                try {
                    for (int c = 0; c < rs->getColumnCount(); ++c) row += (c ? "|" : "") + rs->getString(c);
                    say("row " + row);
                } catch (const zub::db::SQLException&) {
                    say("row none");
                }
            } else if (cmd == "commit") {
                conn->commit();
                say("commit ok");
            } else if (cmd == "rollback") {
                conn->rollback();
                say("rollback ok");
            } else if (cmd == "keep") {
                conn->keepCommitPoint();
            } else if (cmd == "listen") {
                conn->setUnitListener([conn](bool committed) {
                    say(committed ? "unit committed" : conn->lastUnitLost() ? "unit lost" : "unit rolled back");
                });
            } else if (cmd == "losses") {
                say("losses " + std::to_string(conn->lossCount()));
            } else if (cmd == "session") {
                say("session " + std::to_string(conn->sessionNumber()));
            } else if (cmd == "touch") {
                std::ofstream(arg).put('\n');
            } else if (cmd == "wait") {
                if (!waitForFile(arg)) return 3;
            } else if (cmd == "crash") {
                std::raise(SIGKILL);
            } else if (cmd == "exit") {
                return std::stoi(arg);
            }
        } catch (const zub::db::SQLException& e) {
            say(cmd + " error " + e.sqlstate());
        }
    }
    return 0;
}
