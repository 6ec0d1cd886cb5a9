// The header fields that a base message object (either tree's CBaseQOR) and
// its header block exchange: type, initiating and destination sub-systems,
// sender, receiver, identifier, reference identifier, work date, send time,
// priority and reserve. The out-form is each tree's own business.
#pragma once

#include "QORBlocks.h"

template <class B> void HeaderToObject(const QORMsgHeader& h, B& obj)
{
    obj.m_strQORCode = h.m_strQORCode;
    obj.m_cDstSubSysID = h.m_chDstSubSystemID;
    obj.m_cSubSysID = h.m_chSubSystemId;
    obj.m_strScrAddr = h.m_strSender;
    obj.m_strDstAddr = h.m_strReceiver;
    obj.m_strMsgID = h.m_strMsgId;
    obj.m_strMsgRefID = h.m_strRequestId;
    obj.m_strWorkDateH = h.m_strValidDate;
    obj.m_strSendTime = h.m_strSendTime;
    obj.m_cPriLevel = h.m_cPriLevel;
    obj.m_strReserve = h.m_strReserve;
}

// Fills the header from the object and marks it in use.
template <class B> void ObjectToHeader(const B& obj, QORMsgHeader& h)
{
    h.m_strQORCode = obj.m_strQORCode;
    h.m_chSubSystemId = obj.m_cSubSysID;
    h.m_chDstSubSystemID = obj.m_cDstSubSysID;
    h.m_strSender = obj.m_strScrAddr;
    h.m_strReceiver = obj.m_strDstAddr;
    h.m_strMsgId = obj.m_strMsgID;
    h.m_strRequestId = obj.m_strMsgRefID;
    h.m_strValidDate = obj.m_strWorkDateH;
    h.m_cPriLevel = obj.m_cPriLevel;
    h.m_strSendTime = obj.m_strSendTime;
    h.m_strReserve = obj.m_strReserve;
    h.m_bUsed = 1;
}
