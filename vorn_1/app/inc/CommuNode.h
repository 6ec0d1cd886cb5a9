// CCommuNode: the destination node of one bank or special participant. It
// is set up from the destination's queue in the reference tables (or from a
// queue given by the caller) and then sends message objects there through
// its transport (MQCommu.h), which it owns.
//
// Set-up: Init reads BANKNO's BNKINFO row (queue QUENAME); InitFt does the
// same; InitTC reads the participant's DSF_PARTINFO row (queue
// RTRANSQUENAME); Init(bank, queue) reads nothing. Only a lookup that finds
// no row counts as a missing destination (CCommuException "8000", the old
// transport kept); after a failed lookup the node is set up with the empty
// queue the row object then holds, so the send fails later with "9301".
// Setting a node up again replaces its transport. A node is never copied.
//
// The simulator tree's build (QOR_SIMU): Init(bank) and InitFt do nothing.
//
// Sending: a null message throws CQORSException "9301"; a node without a
// transport, or the agent variant without an agent, CCommuException "8000";
// otherwise the transport's result (0) or its exception.
#pragma once

class CBaseCommu;
class CBaseMsg;
class MQAgent;

class CCommuNode {
public:
    CCommuNode();
    ~CCommuNode();
    CCommuNode(const CCommuNode&) = delete;
    CCommuNode& operator=(const CCommuNode&) = delete;

    void Init(const char* szBankNo);
    void InitFt(const char* szBankNo);
    void Init(const char* szBankNo, const char* szQueueName);
    void InitTC(const char* szPartNo);

    int SendMsg(CBaseMsg* pMsg);
    int SendMsg(CBaseMsg* pMsg, MQAgent* pMQAgent);
    // Over pMQAgent when one is given, else over the node's own connection.
    int SendMsgOver(CBaseMsg* pMsg, MQAgent* pMQAgent)
    {
        return pMQAgent != nullptr ? SendMsg(pMsg, pMQAgent) : SendMsg(pMsg);
    }

    // The node's transport (null until set up); for callers and tests.
    CBaseCommu* GetComm() const { return m_pComm; }

private:
    // Replaces the transport by an MQ transport for szQueueName / szDstAddr.
    void SetUp(const char* szDstAddr, const char* szQueueName);

    CBaseCommu* m_pComm;
};
