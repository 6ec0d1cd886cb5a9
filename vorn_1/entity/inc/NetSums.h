// The per-transaction-code sums of a netting result table (a bank's or a
// special participant's): for the rows of a condition, grouped by date,
// node and transaction code, the number and amount of the credit items and
// of the debit items. A row class of such a table derives from
// entity::RowEntity and from NetSums, opens the sums with
// openWalk(sumsQuery(...), reader) and moves on with fetchWalk; the members
// below hold the current sums row.
#pragma once

#include <string>

#include "zub.h"

namespace entity {

struct NetSums {
    // The current sums row: its transaction code, the sums of CNUM and DNUM
    // and of CMONEY and DMONEY. Meaningful after a sums row was read; the
    // row class's cleanAll, copies and assignment leave them alone.
    std::string strTasCode;
    int iCCount = 0;
    int iDCount = 0;
    double dCAmount = 0.0;
    double dDAmount = 0.0;

    // " SELECT NVL(NETWRKDATE,' ') ,NVL(BNKCODE,' ') ,NVL(TRANSCODE,' ') ,"
    // " NVL(SUM(CNUM),0.00) , NVL(SUM(CMONEY),0.00) , NVL(SUM(DNUM),0.00) ,"
    // " NVL(SUM(DMONEY),0.00) " " FROM <table> WHERE " + whereCase: the table
    // named without schema, whereCase appended unchanged (it brings the
    // grouping by NETWRKDATE, BNKCODE, TRANSCODE; values from outside stand
    // in it as sqlQuote literals).
    static std::string sumsQuery(const char* table, const std::string& whereCase);

    // Reads positions 2 to 6 of a sums row (code, credit count, credit
    // amount, debit count, debit amount); every value is read before any is
    // stored, so a failure changes none.
    void readSums(const zub::db::ResultSet& rs);
};

} // namespace entity
