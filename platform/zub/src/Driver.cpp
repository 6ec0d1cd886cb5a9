/*
 * Sorts numeric error codes into no data, duplicate key, lost connection and untranslatable text,
 * comparing them with codes that sqlstateToCode derives from SQLSTATEs once and keeps in function
 * statics.
 */
#include "zub/db/Driver.h"

#include "zub/Exception.h"

namespace zub {
namespace db {

bool ErrorClassifier::isNotFound(int code) const {
    static const int noData = sqlstateToCode("02000");
    static const int noDataFound = sqlstateToCode("P0002");
    return code == noData || code == noDataFound;
}

bool ErrorClassifier::isDuplicateKey(int code) const {
    static const int uniqueViolation = sqlstateToCode("23505");
    return code == uniqueViolation;
}

bool ErrorClassifier::isConnectionLost(int code) const {
    // rfind at position 0 is a prefix test: 8006 turns back into 08006 and matches.
    return code == eErrConnectionLost || code == eErrNoConnection || codeToSqlstate(code).rfind("08", 0) == 0;
}

bool ErrorClassifier::isUntranslatable(int code) const {
    static const int untranslatable = sqlstateToCode("22P05");
    static const int notInRepertoire = sqlstateToCode("22021");
    return code == untranslatable || code == notInRepertoire;
}

} // namespace db
} // namespace zub
