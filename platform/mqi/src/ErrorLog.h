// The queue manager's error log: $MQ_ROOT/<name>/errors.log, one line per
// store failure an MQI call reported as MQRC_RESOURCE_PROBLEM (as MQ keeps
// its AMQERR logs), so that what the reason code cannot say -- SQLite's own
// message, the statement, the system error -- is kept where the queue
// manager lives. Lines are appended with one write each, so the processes of
// a queue manager never mix their lines.
#pragma once

#include <string>

namespace mqi {

// The error log of the queue manager in `folder`.
std::string errorLogPath(const std::string& folder);

// Appends "<local time> pid <pid> <call> <reason>: <what>". Never fails the
// caller: a log that cannot be written is left alone.
void logStoreFailure(const std::string& folder, const char* call, long reason, const std::string& what);

} // namespace mqi
