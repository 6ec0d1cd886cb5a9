// The queue manager's error log: $MQ_ROOT/<name>/errors.log, one line per
// store failure an MQI call reported as MQRC_RESOURCE_PROBLEM (as MQ keeps
// its AMQERR logs), so that what the reason code cannot say -- SQLite's own
// message, the statement, the system error -- is kept where the queue
// manager lives; likewise one line per store a connection or mqadmin
// refused (StoreFiles.h). Each line is whole or absent: appended with one
// write under a lock on the log, and cut back off where the disk took only
// part of it (a full disk), so the processes of a queue manager never mix
// their lines and no line runs into a torn one.
#pragma once

#include <string>

#include "StoreFiles.h"

namespace mqi {

// The error log of the queue manager in `folder`.
std::string errorLogPath(const std::string& folder);

// Appends "<local time> pid <pid> <call> <reason>: <what>". Never fails the
// caller: a log that cannot be written is left alone.
void logStoreFailure(const std::string& folder, const char* call, long reason, const std::string& what);

// Appends why `call` did not open the store (`failure`) with `reason`,
// unless what was refused is the queue manager's folder, or the one above
// it: a log inside a folder the store does not trust is not written.
void logOpenFailure(const std::string& folder, const char* call, long reason, const OpenFailure& failure);

} // namespace mqi
