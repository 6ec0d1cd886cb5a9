// The column list shared by the two account tables, NEW_CORPACCT and
// NEW_PERSONACCT: written once, instantiated for each row class.
#pragma once

#include "RowEntity.h"

namespace entity {

template <class Row> Table accountTable(const char* name) {
    return Table(name, {
        ENTITY_COLUMN(Row, BANKNO).asKey(),
        ENTITY_COLUMN(Row, ACCT).asKey(),
        ENTITY_COLUMN(Row, ACCTNAME),
        ENTITY_COLUMN(Row, BANKNAME),
        ENTITY_COLUMN(Row, AGENNAME),
        ENTITY_COLUMN(Row, AGENCYNO),
        ENTITY_COLUMN(Row, ACCTSTATUS),
        ENTITY_COLUMN(Row, ACCTKIND).withDefault("'00'"),
        ENTITY_COLUMN(Row, PROFETYPE),
    });
}

} // namespace entity
