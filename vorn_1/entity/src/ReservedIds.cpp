#include "ReservedIds.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "MSGID_RESERVE.h"
#include "SqlQuote.h"
#include "md5.h"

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

int dropEndedReservations(const std::string& prefix, const std::function<int(const std::string& key)>& ended) {
    // The prefix as a LIKE pattern: its own "_" and "%" (DSF_HANDWORK)
    // match only themselves.
    std::string pattern;
    for (const char c : prefix) {
        if (c == '\\' || c == '_' || c == '%') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    CMSGID_RESERVE row;
    std::set<std::string> keys;
    const zub::SQLRtn_t found = row.startQuery("RESKEY LIKE " + row.getBindFlag(0), {pattern});
    if (found != zub::eSQLRtnOK && found != zub::eSQLRtnNotFound) return -1;
    for (bool more = found == zub::eSQLRtnOK; more; more = row.fetchNext()) keys.insert(row.m_RESKEY.val());
    row.endQuery();
    int dropped = 0;
    for (const std::string& key : keys) {
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        const int over = ended(key);
        if (over < 0) return -1;
        if (over == 0) continue;
        if (dropReservedIds(key) != 0) return -1;
        ++dropped;
    }
    return dropped;
}

std::string keyRow(const std::string& key, const std::string& prefix) {
    const size_t print = key.rfind('|');
    if (key.compare(0, prefix.size(), prefix) != 0 || print == std::string::npos || print <= prefix.size())
        return "";
    return key.substr(prefix.size(), print - prefix.size());
}

bool keyNumber(const std::string& text, int& number) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || n < INT_MIN || n > INT_MAX) return false;
    number = static_cast<int>(n);
    return true;
}

std::string workFingerprint(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& v : values) text += std::to_string(v.size()) + ":" + v + ";";
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
    unsigned char digest[16];
    MD5Final(digest, &context);
    char hex[17];
    for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return std::string(hex, 16);
}

} // namespace entity
