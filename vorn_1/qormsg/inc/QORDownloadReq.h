// CQORDownloadReq: the detail download requests 613 (domestic, answered by
// 614) and 413 (free-trade zone, answered by 514), one design under two
// types (the message-class pattern, QORTagMsg.h).
//
// Tags read in this order, all mandatory: SBN m_strSenderCode, CLZ
// m_strSeqNO, WD0 m_strWorkDateB (the day whose details are wanted), DLN
// m_strDownCount (1-3 digits), DLC m_strLoadCMTCode (the entries, 4 bytes
// each: a direction '0' sent / '1' received and a message type). A DLC
// whose length is not 4 times the value of DLN is refused with
// "申请下载的指令代码长度与代码序列不一致"; which entries are valid is the
// handler's business.
// Written in the order SBN, CLZ, WD0, DLC, DLN, with DLN derived from DLC
// ("%03d" entries); a DLC whose length is no multiple of 4 gives 1 and no
// DLN.
#pragma once

#include "QORTagMsg.h"

#include <cstdlib>

template <class D> class CQORDownloadReq : public CQORTagMsg<D> {
public:
    int BodyFromMsgBusData(QORBusinessData* pBusData, int nFlag) override
    {
        int nRet = CQORTagMsg<D>::BodyFromMsgBusData(pBusData, nFlag);
        if (nRet != 0)
            return nRet;
        if (m_strLoadCMTCode.GetLength() != 4LL * atoi(m_strDownCount)) {
            this->SetErrMsg("申请下载的指令代码长度与代码序列不一致");
            return 1;
        }
        return 0;
    }

    int BodyToMsgBusData(QORBusinessData* pBusData, int) override
    {
        if (pBusData == nullptr)
            return 1;
        TagInfo tag(pBusData);
        tag.addtag(TI_SBN, m_strSenderCode);
        tag.addtag(TI_CLZ, m_strSeqNO);
        tag.addtag(TI_WD0, m_strWorkDateB);
        tag.addtag(TI_DLC, m_strLoadCMTCode);
        if (m_strLoadCMTCode.GetLength() % 4 != 0)
            return 1;
        m_strDownCount.Format("%03d", m_strLoadCMTCode.GetLength() / 4);
        tag.addtag(TI_DLN, m_strDownCount);
        return 0;
    }

    CString m_strSenderCode;   // SBN: the requesting bank
    CString m_strSeqNO;        // CLZ: serial number of the request
    CString m_strWorkDateB;    // WD0: the work day wanted
    CString m_strDownCount;    // DLN: number of entries
    CString m_strLoadCMTCode;  // DLC: the entries

    static constexpr size_t kTagCount = 5;
    static const QORTagRow<D> kTags[kTagCount];
};

template <class D>
const QORTagRow<D> CQORDownloadReq<D>::kTags[5] = {
    {TI_SBN, 0, &CQORDownloadReq<D>::m_strSenderCode, QOR_STEP_NONE},
    {TI_CLZ, 0, &CQORDownloadReq<D>::m_strSeqNO, QOR_STEP_NONE},
    {TI_WD0, 0, &CQORDownloadReq<D>::m_strWorkDateB, QOR_STEP_NONE},
    {TI_DLN, 0, &CQORDownloadReq<D>::m_strDownCount, QOR_STEP_NONE},
    {TI_DLC, 0, &CQORDownloadReq<D>::m_strLoadCMTCode, QOR_STEP_NONE},
};
