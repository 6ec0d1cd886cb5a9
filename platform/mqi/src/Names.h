// MQ object names as they travel in fixed-length MQI fields, and where a
// queue manager lives on disk.
//
// A name field (MQCHAR48 and friends) ends at its first NUL or at its full
// length, and trailing blanks do not count. A queue manager named NAME is the
// folder $MQ_ROOT/NAME (MQ_ROOT defaults to "./mq"); a blank name means the
// default queue manager, named by the setting MQ_DEFAULT_QMGR.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace mqi {

// The name held in a fixed field of `len` bytes.
std::string fieldName(const char* field, size_t len);
// Writes `name` into a fixed field: the name, then NUL bytes to `len`
// (`name` longer than `len` is cut).
void putField(char* field, size_t len, const std::string& name, char pad = '\0');

// MQ object name rules: 1 to 48 characters from A-Z a-z 0-9 . / _ %.
bool validQueueName(const std::string& name);
// A queue manager name also becomes a folder: the same characters without
// '/', and never "." or "..".
bool validQmgrName(const std::string& name);

// $MQ_ROOT, or "./mq" when unset or empty.
std::string mqRoot();
// The name a blank MQCONN name stands for (MQ_DEFAULT_QMGR), or "".
std::string defaultQmgrName();
// The folder of queue manager `name` (a valid name).
std::string qmgrFolder(const std::string& name);
// The modes of every file and folder a queue manager's store makes: its
// user's alone, since the store holds the queued texts in clear.
constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

// The names inside a queue manager's folder (Store.h gives the layout).
constexpr const char* kDbFile = "qmgr.db";
constexpr const char* kWriteLockFile = "write.lock";
constexpr const char* kLogSyncFile = "logsync";
constexpr const char* kWakeFile = "wake";
constexpr const char* kErrorLogFile = "errors.log";
constexpr const char* kConnectLockFile = "connect.lock";
constexpr const char* kConnFolder = "conn";

// The database's application id (the SQLite header's field at offset 68)
// marks a store kept private since it was made, or since it was taken over
// from an older version (Admission.h); "MQIP".
constexpr int kPrivateStoreId = 0x4D514950;

// The database file inside a queue manager's folder.
std::string storePath(const std::string& folder);

} // namespace mqi
