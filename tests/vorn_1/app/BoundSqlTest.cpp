// The handlers' bound statements: values bound, never spliced; the rows a
// statement changed reported, a failure told apart from no row.
#include "BoundSql.h"
#include "LibFixture.h"
#include "SYSPARM.h"

namespace {

using BoundSql = LibTest;

TEST_F(BoundSql, ReportsTheRowsItChanged)
{
    CSYSPARM row;
    const std::string sql = "UPDATE SYSPARM SET REMARK = :1 WHERE CODE = :2";
    struct {
        const char* code;
        int result;
        int changed;
    } cases[] = {{"903", 0, 1}, {"x' OR '1'='1", 0, 0}, {"none", 0, 0}};
    for (const auto& c : cases) {
        int nChanged = -7;
        EXPECT_EQ(c.result, ExecBoundSql(row, sql, {SqlBind::Text("note"), SqlBind::Text(c.code)}, &nChanged))
            << c.code;
        EXPECT_EQ(c.changed, nChanged) << c.code;
    }
    int nChanged = -7;
    EXPECT_EQ(-1, ExecBoundSql(row, "UPDATE NO_SUCH_TABLE SET A = :1", {SqlBind::Int(1)}, &nChanged));
    EXPECT_EQ(0, nChanged);
    EXPECT_EQ(0, ExecBoundSql(row, sql, {SqlBind::Text("n"), SqlBind::Text("000")}));
    zub::GlobalData::dbConn("", "", "")->commit();
    EXPECT_EQ("note", Sql("SELECT REMARK FROM SYSPARM WHERE CODE = '903'"));
    EXPECT_EQ("n", Sql("SELECT REMARK FROM SYSPARM WHERE CODE = '000'"));
}

} // namespace
