/*
 * Compares the connection's current loss count with the one taken at construction, and marks
 * failure texts when they differ.
 */
#include "LossWatch.h"

#include <cstring>

#include "DbConn.h"

namespace centerpub {

namespace {
const char kLost[] = "数据库连接中断:";
}

LossWatch::LossWatch() : before_(entity::dbConn().lossCount()) {}

bool LossWatch::met() const { return entity::dbConn().lossCount() != before_; }

CString LossWatch::Noted(const CString& text) const
{
    // The - 1 drops the terminating null, so texts that merely begin with the prefix match.
    if (!met() || std::strncmp(text, kLost, sizeof kLost - 1) == 0)
        return text;
    return CString(kLost) + text;
}

} // namespace centerpub
