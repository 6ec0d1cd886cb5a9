// The free-disk ratio, parameter "008".
#include <cstdio>
#include <cstdlib>
#include <sys/statvfs.h>

#include "DbConn.h"
#include "ENTITYPUB.h"
#include "Trace.h"
#include "centerpub.h"
#include "zub.h"

int getdfinfo()
{
    const char* home = std::getenv("QORS_HOME_PATH");
    struct statvfs fs;
    // Nothing to measure leaves the last stored ratio as it is.
    if (home != nullptr && statvfs(home, &fs) == 0 && fs.f_blocks > 0) {
        char text[100] = {0};
        // f_bavail leaves out blocks reserved for root; 30 available of 120 gives "0.25". The
        // casts matter, since integer division would yield 0.
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(fs.f_bavail) / static_cast<double>(fs.f_blocks));
        try {
            setSysParm("008", text);
        } catch (const CTranException& e) {
            Trace2(5, __FILE__, __LINE__, "catch Exception e.code =[%s] e.errInof=[%s]\n",
                   static_cast<const char*>(e.GetErrCode()), static_cast<const char*>(e.GetErrInfo()));
        }
    }
    // Also reached when nothing was measured or a CTranException was caught; it commits whatever
    // the caller has pending on the process-wide connection.
    entity::dbConn().commit();
    return 0;
}
