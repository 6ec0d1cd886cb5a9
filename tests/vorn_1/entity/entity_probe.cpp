// entity_probe: runs one shared database operation in a process of its own,
// as a second program of the centre would, on the database PGDATABASE.
//
//   entity_probe sysparm4upd CODE   getSysParm4Upd, prints the value, commits
//   entity_probe systime            prints getSysTime()
//
// Prints "ERROR <code> <text>" and exits 1 when the operation raises.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ENTITYPUB.h"
#include "zub.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: entity_probe sysparm4upd CODE | systime\n");
        return 2;
    }
    const std::string cmd = argv[1];
    if (cmd == "systime") {
        std::printf("%s\n", getSysTime().c_str());
        return 0;
    }
    const char* dbName = std::getenv("PGDATABASE");
    zub::db::Connection* conn = zub::GlobalData::dbConn(dbName ? dbName : "", "", "");
    if (conn == nullptr) {
        std::fprintf(stderr, "no connection: %s\n", zub::GlobalData::lastConnectError().c_str());
        return 1;
    }
    try {
        if (cmd == "sysparm4upd" && argc == 3) {
            std::printf("locking\n");
            std::fflush(stdout);
            CString value;
            getSysParm4Upd(argv[2], value);
            conn->commit();
            std::printf("value=%s\n", static_cast<const char*>(value));
            return 0;
        }
    } catch (const CTranException& e) {
        std::printf("ERROR %s %s\n", static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
        return 1;
    }
    std::fprintf(stderr, "unknown command %s\n", cmd.c_str());
    return 2;
}
