#include "BNKINFO.h"

#include <cstdlib>

#include "SqlQuote.h"

std::string defaultBankPassword() {
    const char* setting = std::getenv("QORS_DEFAULT_BNKPASSWD");
    return setting != nullptr ? std::string(setting) : std::string("12345678");
}

namespace {
// The default of PASSWD: the setting as an SQL string literal, read each time
// a row is cleared.
std::string passwordDefault() { return entity::sqlQuote(defaultBankPassword()); }
} // namespace

const entity::Table& CBNKINFO::table() {
    static const entity::Table t("BNKINFO", {
        ENTITY_COLUMN(CBNKINFO, BNKNO).asKey(),
        ENTITY_COLUMN(CBNKINFO, MANGBNKNO),
        ENTITY_COLUMN(CBNKINFO, EXCHGNO),
        ENTITY_COLUMN(CBNKINFO, BNKNAME),
        ENTITY_COLUMN(CBNKINFO, BNKTYPE),
        ENTITY_COLUMN(CBNKINFO, PASSWD).withDefault(&passwordDefault),
        ENTITY_COLUMN(CBNKINFO, QUENAME),
        ENTITY_COLUMN(CBNKINFO, FILEQUENQME),
        ENTITY_COLUMN(CBNKINFO, PBNKACCTNO),
        ENTITY_COLUMN(CBNKINFO, PACCTNO),
        ENTITY_COLUMN(CBNKINFO, PBNKNAME),
        ENTITY_COLUMN(CBNKINFO, TMPACCTNO),
        ENTITY_COLUMN(CBNKINFO, BNKADDR),
        ENTITY_COLUMN(CBNKINFO, TPERSON),
        ENTITY_COLUMN(CBNKINFO, TELNO),
        ENTITY_COLUMN(CBNKINFO, LOGINSTATUS),
        ENTITY_COLUMN(CBNKINFO, BNKSTATUS),
        ENTITY_COLUMN(CBNKINFO, COMMSTATUS),
        ENTITY_COLUMN(CBNKINFO, ZIPCODE),
        ENTITY_COLUMN(CBNKINFO, EMAILADDR),
        ENTITY_COLUMN(CBNKINFO, NOTE),
        ENTITY_COLUMN(CBNKINFO, MAININDEX),
        ENTITY_COLUMN(CBNKINFO, BACKUPINDEX),
        ENTITY_COLUMN(CBNKINFO, JOINDSFSYS).withDefault("'0'"),
        ENTITY_COLUMN(CBNKINFO, MACTYPE).withDefault("'1'"),
        ENTITY_COLUMN(CBNKINFO, PUBKEYCERT),
        ENTITY_COLUMN(CBNKINFO, USERCODE),
        ENTITY_COLUMN(CBNKINFO, CHECKCODE),
        ENTITY_COLUMN(CBNKINFO, PDTIME),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CBNKINFO)

CBNKINFO& CBNKINFO::setPrimaryKey(const std::string& BNKNO_) {
    m_BNKNO = BNKNO_;
    return *this;
}
