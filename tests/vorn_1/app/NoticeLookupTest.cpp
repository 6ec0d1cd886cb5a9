// The day-switch and session-switch notices' lookups (the banks a notice
// goes to, the bank a task names): a table that cannot be read is no empty
// list and no missing bank. The task is kept for a retry (4, a database
// failure) and nothing is sent, where a list that is really empty is done
// (0) with nobody to reach.
#include <cstring>

#include "LibFixture.h"
#include "OutflowSend.h"
#include "WAITSINFO.h"

namespace {

using NoticeLookups = LibTest;

TEST_F(NoticeLookups, AFailedReadIsNoMissingRow)
{
    struct Case {
        const char* name;
        int (*send)(CWAITSINFO, char*);
        const char* named; // the task's bank ("": every active bank)
        const char* setupSql;
        const char* mendSql;
        int result;
    };
    const Case cases[] = {
        {.name = "702 to every bank, bank table unreadable",
         .send = Send702, .named = "",
         .setupSql = "ALTER TABLE BNKINFO RENAME TO BNKINFO_AWAY",
         .mendSql = "ALTER TABLE BNKINFO_AWAY RENAME TO BNKINFO",
         .result = 4},
        {.name = "704 to every bank, bank table unreadable",
         .send = Send704, .named = "",
         .setupSql = "ALTER TABLE BNKINFO RENAME TO BNKINFO_AWAY",
         .mendSql = "ALTER TABLE BNKINFO_AWAY RENAME TO BNKINFO",
         .result = 4},
        {.name = "704 to a named bank, bank table unreadable",
         .send = Send704, .named = "10210000000001",
         .setupSql = "ALTER TABLE BNKINFO RENAME TO BNKINFO_AWAY",
         .mendSql = "ALTER TABLE BNKINFO_AWAY RENAME TO BNKINFO",
         .result = 4},
        // The list that is really empty: done, with nobody to reach.
        {.name = "702 to every bank, none active",
         .send = Send702, .named = "",
         .setupSql = "UPDATE BNKINFO SET BNKSTATUS = '01'",
         .mendSql = "UPDATE BNKINFO SET BNKSTATUS = '00'",
         .result = 0},
    };
    for (const Case& c : cases) {
        Sql(c.setupSql);
        CWAITSINFO task;
        task.m_SBNKNO = c.named;
        char buf[1024] = {0};
        EXPECT_EQ(c.result, c.send(task, buf)) << c.name << ": " << buf;
        if (c.result != 0) {
            EXPECT_NE(0u, std::strlen(buf)) << c.name;
        }
        for (const char* q : {"QORBNK01Q", "QORBNK02Q", "QORBNK03Q"})
            EXPECT_EQ("", Take(q)) << c.name << " " << q;
        zub::GlobalData::dbConn("", "", "")->rollback();
        Sql(c.mendSql);
    }
}

} // namespace
