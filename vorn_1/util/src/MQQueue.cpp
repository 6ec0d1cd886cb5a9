#include "MQQueue.h"

#include "LocalTime.h"
#include "MQFields.h"

#include <cstring>

namespace {

const MQMD kDefaultMd = {MQMD_DEFAULT};
const MQPMO kDefaultPmo = {MQPMO_DEFAULT};
const MQGMO kDefaultGmo = {MQGMO_DEFAULT};

// An id cut to 24 bytes or padded with NUL bytes.
void SetId(MQBYTE24 dst, const char* id)
{
    SetFixedField(dst, MQ_MSG_ID_LENGTH, id);
}

} // namespace

IMQQueue::IMQQueue(MQHCONN hConn, MQHOBJ& hObj, const char* pQueueName, int iOpenFlag)
    : m_bNeedReply(0), m_strQueueName(pQueueName), m_iOpenFlag(iOpenFlag), m_md(kDefaultMd),
      m_pmo(kDefaultPmo), m_gmo(kDefaultGmo), m_hConn(hConn), m_hQueue(hObj), m_iComCode(0),
      m_iReason(0)
{
    m_md.Version = MQMD_VERSION_2;
    m_pmo.Version = MQPMO_VERSION_2;
    m_gmo.Version = MQGMO_VERSION_2;
}

IMQQueue::~IMQQueue()
{
    MQCLOSE(m_hConn, &m_hQueue, MQCO_NONE, &m_iComCode, &m_iReason);
}

int IMQQueue::Put(MQMsgInfo& msg)
{
    if (m_iOpenFlag != 1 && m_iOpenFlag != 2)
        return 0;
    bool bReply = !m_strReplyToQ.IsEmpty();
    SetId(m_md.MsgId, msg.m_strMsgId);
    m_md.MsgType = msg.m_iMsgType == 0 ? MQMT_DATAGRAM : MQMT_REPORT;
    m_md.Feedback = msg.m_iFeedback;
    m_md.Priority = msg.m_nPriority;
    m_md.Persistence = MQPER_PERSISTENT;
    m_md.Expiry = (msg.m_nExpire != -1 && bReply) ? msg.m_nExpire * 10 : MQEI_UNLIMITED;
    m_md.MsgFlags = msg.m_iSegmentFlag == 1   ? MQMF_SEGMENT
                    : msg.m_iSegmentFlag == 2 ? MQMF_LAST_SEGMENT
                                              : MQMF_NONE;
    memcpy(m_md.Format, msg.m_pFormat, MQ_FORMAT_LENGTH);
    SetFixedField(m_md.ReplyToQ, MQ_Q_NAME_LENGTH, m_strReplyToQ);
    m_md.Report = bReply ? MQRO_EXCEPTION_WITH_FULL_DATA + MQRO_EXPIRATION_WITH_FULL_DATA : MQRO_NONE;
    m_pmo.Options = (msg.m_iSegmentFlag == 1 || msg.m_iSegmentFlag == 2)
                        ? MQPMO_LOGICAL_ORDER + MQPMO_SYNCPOINT
                        : MQPMO_SYNCPOINT;
    MQPUT(m_hConn, m_hQueue, &m_md, &m_pmo, msg.m_nDataLen, msg.m_pBuffer, &m_iComCode, &m_iReason);
    return m_iComCode == MQCC_OK ? -1 : 0;
}

int IMQQueue::Get(MQMsgInfo& msg, int nWait, const char* pMsgId)
{
    return GetWith(msg, nWait, pMsgId, 0);
}

int IMQQueue::GetTruncated(MQMsgInfo& msg, int nWait, const char* pMsgId)
{
    return GetWith(msg, nWait, pMsgId, MQGMO_ACCEPT_TRUNCATED_MSG);
}

int IMQQueue::GetWith(MQMsgInfo& msg, int nWait, const char* pMsgId, MQLONG lExtraOptions)
{
    if (m_iOpenFlag == 1)
        return 0;
    MQLONG lOptions = (m_iOpenFlag == 3 ? MQGMO_BROWSE_NEXT : MQGMO_SYNCPOINT) | lExtraOptions;
    if (nWait > 0) {
        lOptions |= MQGMO_WAIT;
        m_gmo.WaitInterval = nWait * 1000;
    }
    if (pMsgId == nullptr)
        lOptions |= MQGMO_LOGICAL_ORDER + MQGMO_ALL_MSGS_AVAILABLE + MQGMO_ALL_SEGMENTS_AVAILABLE;
    m_gmo.Options = lOptions;
    m_gmo.MatchOptions = pMsgId != nullptr ? MQMO_MATCH_MSG_ID : MQMO_NONE;
    if (pMsgId != nullptr)
        SetId(m_md.MsgId, pMsgId);
    m_iReason = 0;
    MQLONG lDataLen = 0;
    MQGET(m_hConn, m_hQueue, &m_md, &m_gmo, msg.m_nBufferLen, msg.m_pBuffer, &lDataLen, &m_iComCode,
          &m_iReason);
    bool bTruncatedTaken = lExtraOptions != 0 && m_iComCode == MQCC_WARNING &&
                           m_iReason == MQRC_TRUNCATED_MSG_ACCEPTED;
    if (m_iComCode != MQCC_OK && !bTruncatedTaken)
        return 0;

    if (lDataLen > msg.m_nBufferLen)
        lDataLen = msg.m_nBufferLen;
    msg.m_nDataLen = lDataLen;
    if (msg.m_pBuffer != nullptr && lDataLen < msg.m_nBufferLen)
        msg.m_pBuffer[lDataLen] = '\0';
    if (m_md.MsgType == MQMT_REPORT) {
        msg.m_iMsgType = 1;
        msg.m_iFeedback = m_md.Feedback;
        // A system feedback other than expiry is reported as the first
        // application feedback.
        if (m_md.Feedback >= MQFB_SYSTEM_FIRST && m_md.Feedback <= MQFB_SYSTEM_LAST &&
            m_md.Feedback != MQFB_EXPIRATION)
            msg.m_iFeedback = MQFB_APPL_FIRST;
    } else {
        msg.m_iMsgType = 0;
    }
    msg.m_iBackoutCount = m_md.BackoutCount;
    CString strId(reinterpret_cast<const char*>(m_md.MsgId), MQ_MSG_ID_LENGTH);
    strId.TrimRight();
    msg.m_strMsgId = strId;
    memcpy(msg.m_pFormat, m_md.Format, MQ_FORMAT_LENGTH);
    msg.m_iSegmentFlag = (m_md.MsgFlags & MQMF_LAST_SEGMENT) ? 2 : (m_md.MsgFlags & MQMF_SEGMENT) ? 1 : 0;
    return -1;
}

int IMQQueue::PutFisc(const char* pMsg, int iLen)
{
    if (m_iOpenFlag != 1 && m_iOpenFlag != 2)
        return 0;
    static const char kFiscId[MQ_MSG_ID_LENGTH] = {'J', 'S', '\0', '0', '0', '0', '0', '0',
                                                   '0', '0', '0', '0', '0', '0', '0', '0',
                                                   '0', '0', '0', '0', '0', '0', '0', '\0'};
    memcpy(m_md.MsgId, kFiscId, MQ_MSG_ID_LENGTH);
    m_md.Persistence = MQPER_PERSISTENT;
    CString strCorrel = "00" + GetTime("YYYYMMDDHHMMSS");
    memset(m_md.CorrelId, 0, MQ_CORREL_ID_LENGTH);
    memcpy(m_md.CorrelId, static_cast<const char*>(strCorrel),
           static_cast<size_t>(min(strCorrel.GetLength(), MQ_CORREL_ID_LENGTH)));
    MQPUT(m_hConn, m_hQueue, &m_md, &m_pmo, iLen, const_cast<char*>(pMsg), &m_iComCode, &m_iReason);
    return m_iComCode == MQCC_OK ? -1 : 0;
}
