// The simulator tree's libentity: the first tree's row classes built with
// QOR_SIMU answer 100 for a missing row and -803 for a duplicate key; a
// failure stays -1 (never 1 or 2), and a walk over no row is still 1.
#include "../vorn_1/entity/EntityTest.h"

#include "BNKINFO.h"
#include "BNKTRANS.h"
#include "CREDITINFO.h"
#include "SYSPARM.h"

#include <functional>

namespace {

using entity_test::DbTest;

static_assert(std::is_same_v<entity::RowRtn, int>);

TEST_F(DbTest, SimulatorRowResults) {
    struct Case {
        const char* what;
        std::function<int()> op;
        int expected;
    };
    const std::vector<Case> cases = {
        {"findByPK of a key with a row", [] { CSYSPARM r; r.setPrimaryKey("004"); return r.findByPK(); }, 0},
        {"findByPK of a bank without a row",
         [] { CBNKINFO r; r.setPrimaryKey("99999999999999"); return r.findByPK(); }, 100},
        {"findByPK of a privilege without a row",
         [] { CBNKTRANS r; r.setPrimaryKey("99999999999999", "001"); return r.findByPK(); }, 100},
        {"insert of a new credit transfer",
         [] {
             CCREDITINFO r;
             r.setPrimaryKey("20240305", "10210000000001", "123");
             r.m_WRKDATE = "20240305";
             return r.insert();
         },
         0},
        {"insert of the same key again",
         [] {
             CCREDITINFO r;
             r.setPrimaryKey("20240305", "10210000000001", "123");
             r.m_WRKDATE = "20240305";
             return r.insert();
         },
         -803},
        {"insert of an existing parameter",
         [] { CSYSPARM r; r.setPrimaryKey("004"); r.m_PARMVALUE = "9"; return r.insert(); }, -803},
        {"a walk over no row", [] { CSYSPARM r; return static_cast<int>(r.startQuery("CODE = 'none'")); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.op(), c.expected);
    }

    // A failure that is no "not found" stays -1: the simulator's code takes
    // 1 as a failure, never as a missing row.
    db.psql("ALTER TABLE bnkinfo RENAME TO bnkinfo_gone");
    CBNKINFO bank;
    bank.setPrimaryKey("10210000000001");
    EXPECT_EQ(bank.findByPK(), -1);
    EXPECT_EQ(bank.dbError().sqlcode(), zub::db::sqlstateToCode("42P01"));
}

} // namespace
