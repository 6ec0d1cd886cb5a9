// What the tests of the centre programs share to read what the centre sent
// and to queue Outflow's tasks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vorn_test/CentreFixture.h"

namespace vorn::test {

inline bool Has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// How often `needle` occurs in `hay`.
inline int Count(const std::string& hay, const std::string& needle)
{
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}

// The three-digit type of a message text.
inline std::string TypeOf(const std::string& text) { return text.size() > 14 ? text.substr(11, 3) : ""; }

// The value of tag NAME of a text (up to the next colon or the block's
// end), or "<none>".
inline std::string Tag(const std::string& text, const std::string& name)
{
    const size_t at = text.find(":" + name + ":");
    if (at == std::string::npos)
        return "<none>";
    const size_t from = at + name.size() + 2;
    return text.substr(from, text.find_first_of(":}", from) - from);
}

// Every message on a queue, in order; the queue is left empty.
inline std::vector<std::string> AllMessages(const CentreWork& centre, const std::string& queue)
{
    std::vector<std::string> out;
    for (MqMessage m = centre.get(queue, 0); m.got; m = centre.get(queue, 0))
        out.push_back(m.text);
    return out;
}

// A task row of WAITSINFO: its number, code and other columns as SQL
// literals (CDATE is the seeded work date).
struct Task {
    int cseq;
    std::string transcode;
    std::map<std::string, std::string> cols;
};

inline void AddTask(CentreWork& centre, const Task& t)
{
    std::string cols = "CDATE, CSEQ, TRANSCODE",
                vals = "'20240102', " + std::to_string(t.cseq) + ", '" + t.transcode + "'";
    for (const auto& [k, v] : t.cols) {
        cols += ", " + k;
        vals += ", " + v;
    }
    centre.db().psql("INSERT INTO WAITSINFO (" + cols + ") VALUES (" + vals + ")");
}

} // namespace vorn::test
