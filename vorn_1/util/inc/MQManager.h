// MQManager / IMQManager: the connection to a queue manager.
//
// Connect counts as connected unless MQCONN failed (a warning connects).
// OpenQueue gives a new IMQQueue owned by the caller, or null (not connected,
// or the open failed: the reason stays in the manager). Commit and Rollback
// end the connection's unit of work: -1 when MQCC_OK, else 0. The destructor
// disconnects. Nothing is logged or thrown.
#pragma once

#include "MQQueue.h"
#include "NameList.h"
#include "cstring.h"

#include "cmqc.h"

class MQManager {
public:
    virtual MQQueue* OpenQueue(const char* pQueueName, int iOpenFlag) = 0;
    virtual MQQueue* OpenQueue(NameList& list) = 0;
    virtual int Commit() = 0;
    virtual int Rollback() = 0;
    virtual ~MQManager() = default;

protected:
    CString m_strMgrName;
};

class IMQManager : public MQManager {
public:
    IMQManager();
    explicit IMQManager(const char* pMgrName);
    ~IMQManager() override;
    IMQManager(const IMQManager&) = delete;
    IMQManager& operator=(const IMQManager&) = delete;

    // Null: the default queue manager. -1 when connected, else 0.
    int Connect(const char* pMgrName);
    void Disconnect();
    int IsConnected() const { return m_bIsConnected; }
    MQLONG GetReason() const { return m_iReason; }

    // Opens a queue by name (at most 48 characters) in an open mode of
    // IMQQueue.
    MQQueue* OpenQueue(const char* pQueueName, int iOpenFlag) override;
    // Opens the queues of a distribution list for output, consuming the
    // list's items. Not used by the programs.
    MQQueue* OpenQueue(NameList& list) override;
    int Commit() override;
    int Rollback() override;

private:
    int m_bIsConnected;
    MQHCONN m_hConn;
    MQOD m_od;
    MQLONG m_iComCode;
    MQLONG m_iReason;
};
