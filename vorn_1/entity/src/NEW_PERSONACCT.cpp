#include "NEW_PERSONACCT.h"

#include "AccountColumns.h"

const entity::Table& CNEW_PERSONACCT::table() {
    static const entity::Table t = entity::accountTable<CNEW_PERSONACCT>("NEW_PERSONACCT");
    return t;
}

ENTITY_ROW_CLASS_IMPL(CNEW_PERSONACCT)

CNEW_PERSONACCT& CNEW_PERSONACCT::setPrimaryKey(const std::string& ACCT_, const std::string& BANKNO_) {
    m_ACCT = ACCT_;
    m_BANKNO = BANKNO_;
    return *this;
}
