// Keeps a message that the receive backs out again and again (an attached
// file that cannot be stored) from stopping the receiver for good.
//
// After a failed receive the first message of the receive queue is browsed;
// when its backout count is past the configured maximum, the whole logical
// message -- text and every segment -- is moved, segment by segment in one
// MQ unit of work, to the exception queue "QOREXPTQUE", without storing
// anything locally. The receiver then goes on with the next message.
#pragma once

#include "cstring.h"

class MQAgent;

// 1 moved (nBackoutCount tells its backout count), 0 nothing to move, -1 the move
// failed (backed out; tried again after the next failed receive).
int MoveOverBackedOutMsg(MQAgent& agent, const char* szQueueName, int nMaxBackoutCount, int& nBackoutCount);
