// MQMsgInfo: one MQ message's data and attributes between the MQ agent and a
// queue (IMQQueue::Put / Get).
//
// The caller owns the descriptor and, unless m_bAutoDelete is set, the
// buffer. A get fills m_nDataLen and the attributes; it writes a NUL behind
// the data when the buffer has room for it (m_nDataLen < m_nBufferLen), so a
// caller that needs the exact bytes uses m_nDataLen, never the NUL.
#pragma once

#include "cstring.h"

struct MQMsgInfo {
    // nBufferLen > 0 allocates a buffer of that size owned by the descriptor;
    // 0 (the form the system uses) gives none.
    explicit MQMsgInfo(int nBufferLen = 0);
    ~MQMsgInfo();
    MQMsgInfo(const MQMsgInfo&) = delete;
    MQMsgInfo& operator=(const MQMsgInfo&) = delete;

    CString m_strMsgId;  // at most 24 bytes; empty: assigned by the queue manager
    int m_iMsgType;      // 0 datagram, 1 report
    int m_iFeedback;     // feedback of a report
    int m_nExpire;       // seconds; -1 none
    int m_nPriority;
    int m_iSegmentFlag;  // 0 no segment, 1 segment (not last), 2 last segment
    int m_iBackoutCount;
    char m_pFormat[8];   // MQ format name, blank-padded, no terminator
    char* m_pBuffer;
    int m_nBufferLen;    // capacity offered to a get
    int m_nDataLen;      // length to put, or length got
    int m_bAutoDelete;   // nonzero: the destructor deletes m_pBuffer (array)
};
