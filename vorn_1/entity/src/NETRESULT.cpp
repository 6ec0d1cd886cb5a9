#include "NETRESULT.h"

const entity::Table& CNETRESULT::table() {
    static const entity::Table t("NETRESULT", {
        ENTITY_COLUMN(CNETRESULT, NETWRKDATE).asKey(),
        ENTITY_COLUMN(CNETRESULT, NETNO).asKey(),
        ENTITY_COLUMN(CNETRESULT, USRCODE),
        ENTITY_COLUMN(CNETRESULT, BDTIME),
        ENTITY_COLUMN(CNETRESULT, SDTIME),
        ENTITY_COLUMN(CNETRESULT, EDTIME),
        ENTITY_COLUMN(CNETRESULT, LASTSEQTAG),
        ENTITY_COLUMN(CNETRESULT, NETSTATUS),
        ENTITY_COLUMN(CNETRESULT, SETSTATUS),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CNETRESULT)

CNETRESULT& CNETRESULT::setPrimaryKey(const std::string& NETWRKDATE_, const int& NETNO_) {
    m_NETWRKDATE = NETWRKDATE_;
    m_NETNO = NETNO_;
    return *this;
}

CNETRESULT::Lock CNETRESULT::lockByPK(bool wait) {
    mUpdatedRows = 0;
    chkDbConn();
    endQuery();
    const std::string sql =
        "SELECT NETSTATUS FROM " + tableName() + keyCondition(1) + " FOR UPDATE" + (wait ? "" : " NOWAIT");
    zub::db::Connection* conn = dbConnetion();
    zub::db::Statement* stmt = nullptr;
    try {
        stmt = conn->createStatement(sql);
        bindKeys(*stmt, 0);
        const bool found = stmt->executeQuery()->next();
        conn->terminateStatement(stmt);
        return found ? Lock::Held : Lock::NoRow;
    } catch (const zub::db::SQLException& e) {
        setDbError(e.code(), e.what());
        conn->terminateStatement(stmt);
        return e.sqlstate() == "55P03" ? Lock::Busy : Lock::Failed;
    } catch (const zub::Exception& e) {
        setDbError(e.code(), e.what());
        conn->terminateStatement(stmt);
        return Lock::Failed;
    }
}
