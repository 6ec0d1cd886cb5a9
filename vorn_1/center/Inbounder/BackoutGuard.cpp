#include "BackoutGuard.h"

#include <vector>

#include "MQAgent.h"
#include "MQMsgInfo.h"

namespace {

const char* const kExceptionQueue = "QOREXPTQUE";

// Open modes of IMQManager::OpenQueue.
enum { kOpenInput = 0, kOpenOutput = 1, kOpenBrowse = 3 };

} // namespace

int MoveOverBackedOutMsg(MQAgent& agent, const char* szQueueName, int nMaxBackoutCount, int& nBackoutCount)
{
    IMQManager* pMgr = agent.GetMQManager();
    std::vector<char> buffer(MQAGENT_BUFFER_SIZE + 1);

    // The first message the next receive would take.
    MQQueue* pBrowse = pMgr->OpenQueue(szQueueName, kOpenBrowse);
    if (pBrowse == nullptr)
        return 0;
    MQMsgInfo head;
    head.m_pBuffer = buffer.data();
    head.m_nBufferLen = MQAGENT_BUFFER_SIZE;
    const int bFound = pBrowse->Get(head, 0, nullptr);
    delete pBrowse;
    if (!bFound || head.m_iBackoutCount <= nMaxBackoutCount)
        return 0;
    nBackoutCount = head.m_iBackoutCount;

    MQQueue* pIn = pMgr->OpenQueue(szQueueName, kOpenInput);
    MQQueue* pOut = pMgr->OpenQueue(kExceptionQueue, kOpenOutput);
    bool bMoved = pIn != nullptr && pOut != nullptr;
    // Text and segments in logical order, put as the same segments: one
    // logical message leaves the receive queue and arrives on the exception
    // queue at the commit, or nothing moves.
    int nSegmentFlag = 1;
    while (bMoved && nSegmentFlag == 1) {
        MQMsgInfo piece;
        piece.m_pBuffer = buffer.data();
        piece.m_nBufferLen = MQAGENT_BUFFER_SIZE;
        if (!pIn->Get(piece, 1, nullptr)) {
            bMoved = false;
            break;
        }
        MQMsgInfo out;
        out.m_pBuffer = buffer.data();
        out.m_nDataLen = piece.m_nDataLen;
        out.m_iSegmentFlag = piece.m_iSegmentFlag;
        out.m_strMsgId = piece.m_strMsgId;
        if (!pOut->Put(out)) {
            bMoved = false;
            break;
        }
        nSegmentFlag = piece.m_iSegmentFlag;
    }
    delete pIn;
    delete pOut;
    if (bMoved && pMgr->Commit())
        return 1;
    pMgr->Rollback();
    return -1;
}
