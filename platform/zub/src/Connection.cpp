/*
 * Forwards the public connection calls to ConnectionImpl, which runs the units of work, and itself
 * owns the statements it hands out until they are terminated or the connection goes.
 */
#include "zub/db/Connection.h"

#include "ConnectionImpl.h"
#include "zub/db/Statement.h"

namespace zub {
namespace db {

Connection::Connection(const std::string& name, const std::string& user, const std::string& password)
    : impl_(new ConnectionImpl(name, user, password)) {}

Connection::~Connection() {
    for (Statement* s : impl_->statements()) delete s;
    impl_->statements().clear();
}

Statement* Connection::createStatement(const std::string& sql) {
    auto* s = new Statement(this, sql, impl_->plan(sql));
    impl_->statements().insert(s);
    return s;
}

// A pointer not in the set, such as one already terminated, is only looked up, so a repeated call
// deletes nothing twice.
void Connection::terminateStatement(Statement* stmt) {
    if (!stmt) return;
    if (impl_->statements().erase(stmt)) delete stmt;
}

void Connection::commit() { impl_->commit(); }
void Connection::rollback() { impl_->rollback(); }
// Sends nothing itself: the savepoint travels with the unit's next statement, and a rollback()
// before that commits the whole unit. Without an open unit the call does nothing.
void Connection::keepCommitPoint() { impl_->keepCommitPoint(); }
void Connection::setUnitListener(std::function<void(bool committed)> listener) {
    impl_->setUnitListener(std::move(listener));
}
void Connection::setStatementGate(std::function<bool()> gate) { impl_->setStatementGate(std::move(gate)); }
bool Connection::lastUnitLost() const { return impl_->lastUnitLost(); }
bool Connection::inTransaction() const { return impl_->inTransaction(); }
bool Connection::isConnected() const { return impl_->connected(); }
void Connection::check() { impl_->check(); }
unsigned long Connection::lossCount() const { return impl_->lossCount(); }
unsigned long Connection::sessionNumber() const { return impl_->sessionNumber(); }

int Connection::execute(const std::string& sql) {
    // The plan can outlive this statement in the cache, so a second call with the same text can
    // run prepared.
    Statement* s = createStatement(sql);
    try {
        int n = s->executeUpdate();
        terminateStatement(s);
        return n;
    } catch (...) {
        terminateStatement(s);
        throw;
    }
}

} // namespace db
} // namespace zub
