#include "NEW_CORPACCT.h"

#include "AccountColumns.h"

const entity::Table& CNEW_CORPACCT::table() {
    static const entity::Table t = entity::accountTable<CNEW_CORPACCT>("NEW_CORPACCT");
    return t;
}

ENTITY_ROW_CLASS_IMPL(CNEW_CORPACCT)

CNEW_CORPACCT& CNEW_CORPACCT::setPrimaryKey(const std::string& ACCT_, const std::string& BANKNO_) {
    m_ACCT = ACCT_;
    m_BANKNO = BANKNO_;
    return *this;
}
