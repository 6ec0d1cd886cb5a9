// Sending and receiving one logical message over the MQI the way the
// system's MQ agent does: a text, optionally followed by a file as further
// segments of the same logical message.
//
// Send: the text is put first (segment, not last, when a file follows), then
// the file in pieces of exactly 25,600 bytes, the first shorter piece
// (possibly empty) being the last segment; every physical message is a
// persistent datagram of format MQSTR, priority 1, no expiry, carrying the
// given message id (or one assigned by the queue manager), put under
// syncpoint in logical order; one commit ends it. Any failure backs the
// whole message out.
//
// Receive: the next message in logical order whose segments are all there,
// under syncpoint (or browsed), then its following segments in order; the
// text goes to `text`, the file's bytes to `attachment`. One commit ends a
// destructive receive.
#pragma once

#include <string>

#include "cmqc.h"

namespace mqi {

constexpr long kSegmentBytes = 25600;

struct SendResult {
    MQLONG reason = MQRC_NONE;
    std::string error; // empty when sent
};

SendResult sendMessage(MQHCONN hconn, const std::string& queue, const std::string& msgId, const std::string& text,
                       const std::string* attachPath);

struct ReceiveResult {
    enum Outcome { kReceived, kNoMessage, kFailed } outcome = kFailed;
    MQLONG reason = MQRC_NONE;
    std::string error;
    std::string text;
    bool hasAttachment = false;
    std::string attachment;
    MQMD md; // descriptor of the first (text) message
};

// waitMs: 0 = no wait, -1 = unlimited.
ReceiveResult receiveMessage(MQHCONN hconn, const std::string& queue, long waitMs, bool browse);

} // namespace mqi
