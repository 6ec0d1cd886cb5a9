// Whether the process-wide connection lost work since a moment: the count
// of losses of the data-access layer (zub::db::Connection::lossCount),
// compared with what it was then. Work may turn a lost connection into a
// failure of its own (a result, a note, an exception) and a rollback may
// have reconnected since, so neither a result nor an error code tells it;
// a statement the layer ran again on a new connection cost nothing and is
// no loss.
#pragma once

#include "cstring.h"

namespace centerpub {

class LossWatch {
public:
    // Watches from now. Needs the process-wide connection (entity::dbConn).
    LossWatch();
    // Whether a loss was counted since the watch was made.
    bool met() const;
    // A failure text as the reports give it: "数据库连接中断:" before it when
    // the watch met a loss (once, however many watches pass it on).
    CString Noted(const CString& text) const;

private:
    unsigned long before_;
};

} // namespace centerpub
