// The guard of a multi-step work: a session-level lock that outlives the
// work's units of work, keeps a second run out while its holder lives, and
// is gone with its session -- held() tells when the data-access layer's
// quiet reconnect replaced the session under it.
#include <memory>
#include <string>

#include "EntityTest.h"
#include "WorkGuard.h"

namespace entity_test {
namespace {

const char kKey[] = "(1448038990, hashtext('NETTING|20240102|1'))";

// Whether another session can take the guard; one it takes it gives up at
// once (its backend ends only some time after the connection closes).
bool takenByAnother(std::unique_ptr<zub::db::Connection> other)
{
    zub::db::SimpleQuery q(other.get());
    q.query(std::string("SELECT CASE WHEN pg_try_advisory_lock") + kKey + " THEN 1 ELSE 0 END");
    if (q.getResultSet()->getString(0) != "1")
        return false;
    q.query(std::string("SELECT CASE WHEN pg_advisory_unlock") + kKey + " THEN 1 ELSE 0 END");
    return true;
}

TEST_F(DbTest, AWorkGuardOutlivesItsUnitsOfWorkAndEndsWithItsSession) {
    entity::WorkGuard guard("NETTING|20240102|1");
    ASSERT_EQ(guard.take(), entity::WorkGuard::Take::Held);
    EXPECT_EQ(guard.take(), entity::WorkGuard::Take::Held);  // already held: no second count
    conn->execute("UPDATE SYSPARM SET PARMVALUE = PARMVALUE WHERE CODE = '004'");
    conn->rollback();
    conn->execute("UPDATE SYSPARM SET PARMVALUE = PARMVALUE WHERE CODE = '004'");
    conn->commit();
    EXPECT_TRUE(guard.held());
    EXPECT_FALSE(takenByAnother(otherConnection())) << "another session takes a held guard";
    entity::WorkGuard other("NETTING|20240102|2");
    EXPECT_EQ(other.take(), entity::WorkGuard::Take::Held);
    other.release();

    guard.release();
    EXPECT_FALSE(guard.held());
    EXPECT_TRUE(takenByAnother(otherConnection())) << "a released guard stays taken";

    // The backend ends between units of work: the next statement runs again
    // on a new session, quietly, and the guard is gone with the old one.
    ASSERT_EQ(guard.take(), entity::WorkGuard::Take::Held);
    const unsigned long session = conn->sessionNumber();
    zub::db::SimpleQuery pid(conn);
    pid.query("SELECT pg_backend_pid()");
    db.psql("SELECT pg_terminate_backend(" + pid.getResultSet()->getString(0) + ", 10000)");
    const unsigned long losses = conn->lossCount();
    conn->execute("UPDATE SYSPARM SET PARMVALUE = PARMVALUE WHERE CODE = '004'");
    conn->commit();
    EXPECT_EQ(conn->lossCount(), losses) << "the quiet run again costs no work";
    EXPECT_EQ(conn->sessionNumber(), session + 1);
    EXPECT_FALSE(guard.held());
    EXPECT_TRUE(takenByAnother(otherConnection()));
    // Taken again on the new session.
    EXPECT_EQ(guard.take(), entity::WorkGuard::Take::Held);
    EXPECT_TRUE(guard.held());
}

// A guard whose release the database refuses (its unit of work was ended
// on a live session and not yet rolled back) is owed: the end of the pass
// that owed it rolls back and gives it up, so no other program finds the
// work busy until this one happens to take a guard again.
TEST_F(DbTest, AGuardWhoseReleaseWasRefusedIsGivenUpAtTheEndOfThePass) {
    entity::WorkGuard guard("NETTING|20240102|1");
    ASSERT_EQ(guard.take(), entity::WorkGuard::Take::Held);
    conn->execute("UPDATE SYSPARM SET PARMVALUE = PARMVALUE WHERE CODE = '004'");
    EXPECT_ANY_THROW(conn->execute("ABORT"));
    guard.release();
    EXPECT_FALSE(takenByAnother(otherConnection())) << "the refused release gave the guard up";

    entity::WorkGuard::giveUpOwed();
    EXPECT_TRUE(takenByAnother(otherConnection())) << "the owed guard is still held";
    EXPECT_FALSE(conn->inTransaction());
    entity::WorkGuard::giveUpOwed();  // nothing owed: nothing done
}

} // namespace
} // namespace entity_test
