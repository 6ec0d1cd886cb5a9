#include "ReservedIds.h"

#include "MSGID_RESERVE.h"
#include "SqlQuote.h"

namespace entity {

int reserveIds(const std::string& key, const std::string& kind, const std::function<ReservedIds()>& draw,
               ReservedIds& ids) {
    ReservedIds drawn;
    bool haveDrawn = false;
    // A duplicate means another process reserved the pair meanwhile: its
    // row is read on the next turn. One that is gone again by then (its
    // work committed) leaves the pair free for the drawn identifiers.
    for (int turn = 0; turn < 3; ++turn) {
        CMSGID_RESERVE row;
        row.setPrimaryKey(key, kind);
        const RowRtn found = row.findByPK();
        if (found == zub::eSQLRtnOK) {
            ids = {row.m_SEQNO.val(), row.m_MSGID.val()};
            return 0;
        }
        if (found != kRowNotFound) return -1;
        if (!haveDrawn) {
            drawn = draw();
            haveDrawn = true;
        }
        row.m_SEQNO = drawn.seqNo;
        row.m_MSGID = drawn.msgId;
        const RowRtn inserted = row.insert();
        if (inserted == zub::eSQLRtnOK) {
            if (row.commit() != zub::eSQLRtnOK) return -1;
            ids = drawn;
            return 0;
        }
        if (inserted != kRowDuplicate) return -1;
    }
    return -1;
}

int dropReservedIds(const std::string& key) {
    CMSGID_RESERVE row;
    const zub::SQLRtn_t result =
        row.execSQL("DELETE FROM " + row.tabNameWithSchema("MSGID_RESERVE") + " WHERE RESKEY=" + sqlQuote(key));
    return result == zub::eSQLRtnOK || result == zub::eSQLRtnNotFound ? 0 : -1;
}

} // namespace entity
