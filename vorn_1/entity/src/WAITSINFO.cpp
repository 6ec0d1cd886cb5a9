/*
 * Describes the WAITSINFO table, keyed by CDATE and CSEQ, and finds a record of the previous work
 * date.
 */
#include "WAITSINFO.h"

#include "SqlQuote.h"
#include "SystemParameters.h"

const entity::Table& CWAITSINFO::table() {
    // The default for PSTATUS carries its own quotes, because insert writes it into the SQL text
    // unchanged.
    static const entity::Table t("WAITSINFO", {
        ENTITY_COLUMN(CWAITSINFO, CDATE).asKey(),
        ENTITY_COLUMN(CWAITSINFO, CSEQ).asKey(),
        ENTITY_COLUMN(CWAITSINFO, TRANSCODE),
        ENTITY_COLUMN(CWAITSINFO, SNDDATE),
        ENTITY_COLUMN(CWAITSINFO, SBNKNO),
        ENTITY_COLUMN(CWAITSINFO, SEQNO),
        ENTITY_COLUMN(CWAITSINFO, CHGBNKNO),
        ENTITY_COLUMN(CWAITSINFO, CHGMODE),
        ENTITY_COLUMN(CWAITSINFO, DLWRKDATE),
        ENTITY_COLUMN(CWAITSINFO, DLTRANSCODE),
        ENTITY_COLUMN(CWAITSINFO, PSTATUS).withDefault("'00'"),
        ENTITY_COLUMN(CWAITSINFO, CURRNETNO),
        ENTITY_COLUMN(CWAITSINFO, NEXTNETNO),
    });
    return t;
}

ENTITY_ROW_CLASS_IMPL(CWAITSINFO)

zub::SQLRtn_t CWAITSINFO::updateByPKex() { return updateByPK(); }

// On OK the record is in this row's fields and the walk is still open until endQuery. A failure to
// read parameter 011 is thrown as CTranException, not returned.
zub::SQLRtn_t CWAITSINFO::getRecordForDelete() {
    endQuery();
    // The previous work date is a table value: it enters the text quoted.
    const std::string prev = getSysParm("011");
    return startQuery("rownum <= 1 and PSTATUS = '00' and CDATE = " + entity::sqlQuote(prev) +
                      " order by CDATE ,CSEQ ");
}

CWAITSINFO& CWAITSINFO::setPrimaryKey(const std::string& cdate, const int& cseq) {
    m_CDATE = cdate;
    m_CSEQ = cseq;
    return *this;
}
