/*
 * Holds one connection to a queue manager, opens queues over it and ends its units of work.
 * Connect has to succeed before either OpenQueue can return a queue. The int results are -1 for
 * success and 0 for failure, with the codes of the last MQI call kept in m_iComCode and m_iReason.
 */
#include "MQManager.h"

#include "MQFields.h"

#include <cstring>
#include <vector>

namespace {

// MQOD_DEFAULT works only as an initializer, so the constructor copies m_od from this constant.
const MQOD kDefaultOd = {MQOD_DEFAULT};

MQLONG OpenOptions(int iOpenFlag)
{
    switch (iOpenFlag) {
    case 0:
        return MQOO_INPUT_AS_Q_DEF + MQOO_FAIL_IF_QUIESCING;
    case 1:
        return MQOO_OUTPUT + MQOO_FAIL_IF_QUIESCING;
    case 2:
        return MQOO_INPUT_AS_Q_DEF + MQOO_OUTPUT + MQOO_FAIL_IF_QUIESCING;
    case 3:
        return MQOO_BROWSE;
    // Without any open option MQOPEN fails, so an unknown flag ends as a failed open.
    default:
        return 0;
    }
}

} // namespace

IMQManager::IMQManager()
    : m_bIsConnected(0), m_hConn(MQHC_UNUSABLE_HCONN), m_od(kDefaultOd), m_iComCode(0), m_iReason(0)
{
}

IMQManager::IMQManager(const char* pMgrName) : IMQManager()
{
    Connect(pMgrName);
}

IMQManager::~IMQManager()
{
    MQLONG cc, rc;
    MQDISC(&m_hConn, &cc, &rc);
}

int IMQManager::Connect(const char* pMgrName)
{
    if (m_bIsConnected)
        Disconnect();
    // A blank name asks for the default queue manager.
    MQCONN(pMgrName != nullptr ? pMgrName : " ", &m_hConn, &m_iComCode, &m_iReason);
    // A warning still counts as connected, whereas Commit and Rollback accept only MQCC_OK.
    m_bIsConnected = m_iComCode != MQCC_FAILED;
    return m_bIsConnected ? -1 : 0;
}

void IMQManager::Disconnect()
{
    if (m_bIsConnected)
        MQDISC(&m_hConn, &m_iComCode, &m_iReason);
    m_bIsConnected = 0;
}

MQQueue* IMQManager::OpenQueue(const char* pQueueName, int iOpenFlag)
{
    // Returns before any MQI call, so the codes are still those of an earlier one.
    if (!m_bIsConnected || pQueueName == nullptr)
        return nullptr;
    // The whole field is rewritten, so a short name keeps no tail of a longer one opened before.
    SetFixedField(m_od.ObjectName, MQ_Q_NAME_LENGTH, pQueueName);
    MQHOBJ hObj = MQHO_UNUSABLE_HOBJ;
    MQOPEN(m_hConn, &m_od, OpenOptions(iOpenFlag), &hObj, &m_iComCode, &m_iReason);
    if (m_iComCode == MQCC_FAILED)
        return nullptr;
    return new IMQQueue(m_hConn, hObj, pQueueName, iOpenFlag);
}

MQQueue* IMQManager::OpenQueue(NameList& list)
{
    if (!m_bIsConnected)
        return nullptr;
    int n = list.GetItemCount();
    MQOR blank;
    // The names are overwritten below; the queue manager names stay blank, which means the local
    // one.
    memset(&blank, ' ', sizeof blank);
    std::vector<MQOR> records(static_cast<size_t>(n > 0 ? n : 0), blank);
    for (MQOR& rec : records) {
        CString strItem = list.Get();
        SetFixedField(rec.ObjectName, MQ_Q_NAME_LENGTH, strItem);
    }
    // The list settings serve this open alone: m_od keeps the single-queue
    // form for the next open by name.
    MQOD od = m_od;
    // The record fields of an MQOD count only from version 2 on.
    od.Version = MQOD_VERSION_2;
    memset(od.ObjectName, 0, sizeof od.ObjectName);
    od.RecsPresent = n;
    od.ObjectRecPtr = records.empty() ? nullptr : records.data();
    MQHOBJ hObj = MQHO_UNUSABLE_HOBJ;
    MQOPEN(m_hConn, &od, MQOO_OUTPUT + MQOO_FAIL_IF_QUIESCING, &hObj, &m_iComCode, &m_iReason);
    if (m_iComCode != MQCC_OK)
        return nullptr;
    return new IMQQueue(m_hConn, hObj, list.ToString(), 1);
}

int IMQManager::Commit()
{
    MQCMIT(m_hConn, &m_iComCode, &m_iReason);
    return m_iComCode == MQCC_OK ? -1 : 0;
}

int IMQManager::Rollback()
{
    MQBACK(m_hConn, &m_iComCode, &m_iReason);
    return m_iComCode == MQCC_OK ? -1 : 0;
}
