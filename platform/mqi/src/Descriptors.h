// The MQI's structures at the boundary: recognising them, checking the
// fields a put or get reads, resolving the fields the queue manager fills in,
// and copying results back into the caller's structure of whatever version
// it passed.
//
// Internally a message descriptor is always a full version-2 MQMD; a
// caller's version-1 MQMD is the prefix up to ApplOriginData.
#pragma once

#include <string>

#include "cmqc.h"

namespace mqi {

// True when `p` starts with the 4-character structure id `id`.
bool hasStrucId(const MQCHAR* p, const char* id);

// A caller's MQMD (version 1 or 2) as a version-2 descriptor: version-2
// fields of a version-1 caller get their defaults.
MQMD mdFromCaller(const MQMD* caller);

// Checks the fields of a descriptor to be put. MQRC_NONE when acceptable.
MQLONG checkPutFields(const MQMD& md);

// Fills what the queue manager decides at put time: priority and
// persistence taken from the queue's defaults, the context fields as the
// put options ask, the reply-to queue manager. `warning` becomes
// MQRC_PRIORITY_EXCEEDS_MAXIMUM when the priority was lowered to 9.
void resolveForPut(MQMD& md, MQLONG pmoOptions, const std::string& qmgr, MQLONG& warning);

// After a put: the output fields (ids, context, group position) back into
// the caller's descriptor.
void putOutputsToCaller(const MQMD& stored, MQMD* caller);

// After a get: the message's descriptor into the caller's, keeping the
// caller's StrucId and Version.
void getOutputsToCaller(const MQMD& stored, MQMD* caller);

} // namespace mqi
