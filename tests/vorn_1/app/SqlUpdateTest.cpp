// The handlers' updates: values bound, never spliced; the rows a statement
// changed reported, a failure told apart from no row.
#include "LibFixture.h"
#include "SYSPARM.h"
#include "DbConn.h"
#include "SqlUpdate.h"

namespace {

using SqlUpdateRun = LibTest;

TEST_F(SqlUpdateRun, ReportsTheRowsItChanged)
{
    struct {
        const char* code;
        int changed;
    } cases[] = {{.code = "903", .changed = 1}, {.code = "x' OR '1'='1", .changed = 0}, {.code = "none", .changed = 0}};
    for (const auto& c : cases) {
        CSYSPARM row;
        SqlUpdate upd(row, "SYSPARM");
        upd.Set("REMARK", "note").Where("CODE", c.code);
        EXPECT_EQ(0, upd.Exec()) << c.code;
        EXPECT_EQ(c.changed, upd.Changed()) << c.code;
    }
    CSYSPARM row;
    SqlUpdate bad(row, "NO_SUCH_TABLE");
    bad.Set("A", 1);
    EXPECT_EQ(-1, bad.Exec());
    EXPECT_EQ(0, bad.Changed());
    entity::dbConn().commit();
    EXPECT_EQ("note", Sql("SELECT REMARK FROM SYSPARM WHERE CODE = '903'"));
    EXPECT_EQ("1", Sql("SELECT COUNT(*) FROM SYSPARM WHERE REMARK IS NOT NULL"));
}

} // namespace
