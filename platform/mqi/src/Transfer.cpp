/*
 * Sends a text with an optional file, or receives one back, through MQI calls on the caller's
 * connection. The text is the first physical message and the file follows it as segments of one
 * logical message, so the receiving side tells text from attachment by position and by the segment
 * flags alone. Puts and destructive gets run under syncpoint, and one commit at the end makes them
 * take effect together; a browse takes nothing off the queue and commits nothing. Failures come
 * back in the result's reason and error.
 */
#include "Transfer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "Names.h"

namespace mqi {

namespace {

std::string reasonText(const std::string& what, MQLONG reason)
{
    return what + " failed with reason " + std::to_string(reason);
}

// Reads up to n bytes (fewer only at the end of the file).
ssize_t readFull(int fd, char* buf, size_t n)
{
    // Loops because read may return less than asked before the end, from a pipe for example.
    // sendMessage takes a count below the piece size as the end of the file, so a short read
    // passed on as it came would cut the attachment.
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

// Closes the queue on every way out of the calling function, after any commit or backout made
// there. A handle still equal to MQHO_UNUSABLE_HOBJ is not closed, which is why the callers put
// that value back when MQOPEN fails.
struct Queue {
    MQHCONN hc;
    MQHOBJ h = MQHO_UNUSABLE_HOBJ;
    ~Queue()
    {
        if (h != MQHO_UNUSABLE_HOBJ) {
            MQLONG cc, rc;
            MQCLOSE(hc, &h, MQCO_NONE, &cc, &rc);
        }
    }
};

// Undoes the connection's whole unit of work, including uncommitted work the caller did on the
// same connection earlier. Its own result is dropped, so the caller's error stays the one
// reported.
void backout(MQHCONN hc)
{
    MQLONG cc, rc;
    MQBACK(hc, &cc, &rc);
}

} // namespace

SendResult sendMessage(MQHCONN hconn, const std::string& queue, const std::string& msgId, const std::string& text,
                       const std::string* attachPath)
{
    SendResult res;
    int fd = -1;
    if (attachPath) {
        // Opened before the queue, so an unreadable path returns before any MQI call is made.
        fd = ::open(attachPath->c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            res.error = "cannot open " + *attachPath + ": " + std::strerror(errno);
            return res;
        }
    }
    struct Closer {
        int fd;
        ~Closer()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{fd};

    Queue q{hconn};
    MQOD od = {MQOD_DEFAULT};
    putField(od.ObjectName, MQ_Q_NAME_LENGTH, queue);
    MQLONG cc, rc;
    MQOPEN(hconn, &od, MQOO_OUTPUT | MQOO_FAIL_IF_QUIESCING, &q.h, &cc, &rc);
    if (cc == MQCC_FAILED) {
        q.h = MQHO_UNUSABLE_HOBJ;
        res.reason = rc;
        res.error = reasonText("open of queue " + queue, rc);
        return res;
    }

    MQMD md = {MQMD_DEFAULT};
    MQPMO pmo = {MQPMO_DEFAULT};
    // MsgFlags, which carries the segment marks, exists only from version 2 of the descriptor.
    md.Version = MQMD_VERSION_2;
    pmo.Version = MQPMO_VERSION_2;
    md.MsgType = MQMT_DATAGRAM;
    md.Feedback = MQFB_NONE;
    md.Expiry = MQEI_UNLIMITED;
    md.Priority = 1;
    md.Persistence = MQPER_PERSISTENT;
    md.Report = MQRO_NONE;
    std::memcpy(md.Format, MQFMT_STRING, MQ_FORMAT_LENGTH);

    auto putOne = [&](const char* data, long len, MQLONG flags) -> bool {
        // Each physical message carries the same id (none: a fresh one).
        std::memset(md.MsgId, 0, sizeof md.MsgId);
        // An MQPUT writes into md, so the id is set anew for each put. Ids over 24 bytes are cut,
        // and shorter ones are padded with zeros.
        std::memcpy(md.MsgId, msgId.data(), msgId.size() < 24 ? msgId.size() : 24);
        md.MsgFlags = flags;
        pmo.Options = MQPMO_SYNCPOINT | (flags ? MQPMO_LOGICAL_ORDER : 0);
        MQLONG c, r;
        MQPUT(hconn, q.h, &md, &pmo, static_cast<MQLONG>(len), const_cast<char*>(data), &c, &r);
        if (c != MQCC_OK) {
            res.reason = r;
            res.error = reasonText("put to queue " + queue, r);
            return false;
        }
        return true;
    };

    if (!putOne(text.data(), static_cast<long>(text.size()), fd >= 0 ? MQMF_SEGMENT : MQMF_NONE)) {
        backout(hconn);
        return res;
    }
    if (fd >= 0) {
        std::vector<char> piece(kSegmentBytes);
        for (;;) {
            ssize_t n = readFull(fd, piece.data(), piece.size());
            if (n < 0) {
                res.error = "cannot read " + *attachPath + ": " + std::strerror(errno);
                backout(hconn);
                return res;
            }
            // A file that is an exact multiple of the piece size ends with an empty last segment:
            // two full pieces give two MQMF_SEGMENT puts, then a put of 0 bytes with
            // MQMF_LAST_SEGMENT. An empty file gives just that last put.
            bool last = n < kSegmentBytes;
            if (!putOne(piece.data(), static_cast<long>(n), last ? MQMF_LAST_SEGMENT : MQMF_SEGMENT)) {
                backout(hconn);
                return res;
            }
            if (last)
                break;
        }
    }
    MQCMIT(hconn, &cc, &rc);
    if (cc != MQCC_OK) {
        res.reason = rc;
        res.error = reasonText("commit", rc);
    }
    return res;
}

ReceiveResult receiveMessage(MQHCONN hconn, const std::string& queue, long waitMs, bool browse)
{
    ReceiveResult res;
    Queue q{hconn};
    MQOD od = {MQOD_DEFAULT};
    putField(od.ObjectName, MQ_Q_NAME_LENGTH, queue);
    MQLONG cc, rc;
    MQOPEN(hconn, &od, browse ? MQOO_BROWSE : (MQOO_INPUT_AS_Q_DEF | MQOO_FAIL_IF_QUIESCING), &q.h, &cc, &rc);
    if (cc == MQCC_FAILED) {
        q.h = MQHO_UNUSABLE_HOBJ;
        res.reason = rc;
        res.error = reasonText("open of queue " + queue, rc);
        return res;
    }

    std::vector<char> buf(64 * 1024);
    MQGMO gmo = {MQGMO_DEFAULT};
    gmo.Version = MQGMO_VERSION_2;
    gmo.MatchOptions = MQMO_NONE;
    MQLONG base = MQGMO_LOGICAL_ORDER | MQGMO_ALL_MSGS_AVAILABLE | MQGMO_ALL_SEGMENTS_AVAILABLE;
    // Zero returns at once when nothing is there, a negative value waits without limit, and a
    // positive one is milliseconds. The wait is part of base, so it applies to the gets of
    // following segments too.
    if (waitMs != 0) {
        base |= MQGMO_WAIT;
        gmo.WaitInterval = waitMs < 0 ? MQWI_UNLIMITED : static_cast<MQLONG>(waitMs);
    }

    // One physical message; grows the buffer and asks again when it is too
    // small (the message stays on the queue until it fits).
    auto getOne = [&](MQLONG opts, MQMD& md, std::string& out) -> MQLONG {
        for (;;) {
            MQMD fresh = {MQMD_DEFAULT};
            md = fresh;
            md.Version = MQMD_VERSION_2;
            gmo.Options = opts;
            MQLONG len = 0, c, r;
            MQGET(hconn, q.h, &md, &gmo, static_cast<MQLONG>(buf.size()), buf.data(), &len, &c, &r);
            if (r == MQRC_TRUNCATED_MSG_FAILED) {
                // len holds the full message length here. For 200000 bytes, the first try with
                // 65536 fails, the buffer grows to 200000 and the second try fits; later gets keep
                // the larger buffer.
                buf.resize(static_cast<size_t>(len));
                continue;
            }
            if (c == MQCC_OK)
                out.append(buf.data(), static_cast<size_t>(len));
            return c == MQCC_OK ? MQRC_NONE : r;
        }
    };

    MQLONG first = base | (browse ? MQGMO_BROWSE_FIRST : MQGMO_SYNCPOINT);
    MQLONG r = getOne(first, res.md, res.text);
    if (r == MQRC_NO_MSG_AVAILABLE) {
        res.outcome = ReceiveResult::kNoMessage;
        return res;
    }
    if (r != MQRC_NONE) {
        res.reason = r;
        res.error = reasonText("get", r);
        return res;
    }
    MQLONG flags = res.md.MsgFlags;
    if (flags & (MQMF_SEGMENT | MQMF_LAST_SEGMENT)) {
        res.hasAttachment = true;
        // Going on with MQGMO_BROWSE_FIRST would return to the start of the queue instead of
        // moving to the next segment.
        MQLONG next = base | (browse ? MQGMO_BROWSE_NEXT : MQGMO_SYNCPOINT);
        while (!(flags & MQMF_LAST_SEGMENT)) {
            MQMD md;
            r = getOne(next, md, res.attachment);
            if (r != MQRC_NONE) {
                res.reason = r;
                res.error = reasonText("get of a following segment", r);
                // A browse has no unit of work to undo; otherwise the segments already got go back
                // on the queue.
                if (!browse)
                    backout(hconn);
                return res;
            }
            flags = md.MsgFlags;
        }
    }
    if (!browse) {
        MQCMIT(hconn, &cc, &rc);
        if (cc != MQCC_OK) {
            res.reason = rc;
            res.error = reasonText("commit", rc);
            return res;
        }
    }
    // Set only after the commit, so after a failed one res may hold the text without being marked
    // received.
    res.outcome = ReceiveResult::kReceived;
    return res;
}

} // namespace mqi
