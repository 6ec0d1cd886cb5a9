// MQQueue / IMQQueue: one open MQ queue.
//
// An IMQQueue is made by IMQManager::OpenQueue and owned by its caller;
// deleting it closes the handle. Put and get work under syncpoint (the
// connection's unit of work, ended by IMQManager::Commit / Rollback). Results
// are -1 for success and 0 for failure; the completion and reason codes of
// the last MQI call stay in the object (GetReason). Nothing is logged or
// thrown. The descriptor and option structures live as long as the object:
// each call sets only the fields it documents, the others keep what the
// defaults or the previous call left.
//
// Open modes: 0 input, 1 output, 2 input and output, 3 browse. Put works in
// modes 1 and 2, Get in every mode but 1; otherwise they return 0 without
// calling MQ.
#pragma once

#include "MQMsgInfo.h"
#include "cstring.h"

#include "cmqc.h"

class MQQueue {
public:
    virtual int Put(MQMsgInfo& msg) = 0;
    virtual int Get(MQMsgInfo& msg, int nWait, const char* pMsgId) = 0;
    virtual ~MQQueue() = default;
};

class IMQQueue : public MQQueue {
public:
    IMQQueue(MQHCONN hConn, MQHOBJ& hObj, const char* pQueueName, int iOpenFlag);
    ~IMQQueue() override;
    IMQQueue(const IMQQueue&) = delete;
    IMQQueue& operator=(const IMQQueue&) = delete;

    // Puts m_nDataLen bytes of m_pBuffer: persistent, under syncpoint,
    // segments in logical order.
    int Put(MQMsgInfo& msg) override;
    // Gets one message (one segment of a segmented message) into m_pBuffer,
    // waiting up to nWait seconds when nWait > 0: by message id when pMsgId
    // is given, else the next one in logical order once all segments of its
    // logical message are there. A message longer than m_nBufferLen is
    // refused (reason 2080) and stays on the queue.
    int Get(MQMsgInfo& msg, int nWait, const char* pMsgId) override;
    // As Get, but a message longer than the buffer is taken off the queue
    // with only what fits (reason 2079 counts as success): how an over-long
    // message is dropped.
    int GetTruncated(MQMsgInfo& msg, int nWait, const char* pMsgId);
    // A put with the message id "JS", NUL, twenty '0' and NUL and the
    // correlation id "00" + YYYYMMDDHHMMSS. Not used by the programs.
    int PutFisc(const char* pMsg, int iLen);

    MQLONG GetReason() const { return m_iReason; }
    void SetReplyToQ(const char* pReplyToQ) { m_strReplyToQ = pReplyToQ; }
    CString GetQueueName() const { return m_strQueueName; }
    int GetOpenFlag() const { return m_iOpenFlag; }

private:
    int GetWith(MQMsgInfo& msg, int nWait, const char* pMsgId, MQLONG lExtraOptions);

    int m_bNeedReply;
    CString m_strQueueName;
    CString m_strReplyToQ;
    int m_iOpenFlag;
    MQMD m_md;
    MQPMO m_pmo;
    MQGMO m_gmo;
    MQHCONN m_hConn;
    MQHOBJ m_hQueue;
    MQLONG m_iComCode;
    MQLONG m_iReason;
};
