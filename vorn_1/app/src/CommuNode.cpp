#include "CommuNode.h"

#include "BNKINFO.h"
#include "DSF_PARTINFO.h"
#include "ExcpPlus.h"
#include "MQCommu.h"

namespace {

[[noreturn]] void ThrowNoDestination(const char* szNo)
{
    CString strErr;
    strErr.Format("目的银行[%s]没有配置信息", szNo ? szNo : "");
    throw CCommuException("8000", strErr);
}

} // namespace

CCommuNode::CCommuNode() : m_pComm(nullptr)
{
}

CCommuNode::~CCommuNode()
{
    delete m_pComm;
}

void CCommuNode::SetUp(const char* szDstAddr, const char* szQueueName)
{
    delete m_pComm;
    m_pComm = nullptr;
    CMQCommu* pComm = new CMQCommu;
    m_pComm = pComm;
    // A null queue leaves the new transport without queue and destination.
    pComm->SetPara(szQueueName);
    pComm->m_strDstAddr = szDstAddr ? szDstAddr : "";
}

void CCommuNode::Init(const char* szBankNo)
{
#ifdef QOR_SIMU
    // The simulator tree's node looks no bank up and makes no transport: a
    // send through it fails with "8000" until Init(bank, queue) sets it up.
    return;
#endif
    CBNKINFO bank;
    bank.m_BNKNO = szBankNo ? szBankNo : "";
    if (bank.findByPK({"QUENAME"}) == entity::kRowNotFound)
        ThrowNoDestination(szBankNo);
    // Any other result, a failed lookup included, sets the node up with the
    // queue the row object holds (empty after a failure).
    SetUp(szBankNo, bank.m_QUENAME.asString().c_str());
}

void CCommuNode::InitFt(const char* szBankNo)
{
    // The free-trade-zone channel reaches the bank's ordinary queue (in the
    // simulator tree: nothing, as Init).
    Init(szBankNo);
}

void CCommuNode::Init(const char* szBankNo, const char* szQueueName)
{
    SetUp(szBankNo, szQueueName);
}

void CCommuNode::InitTC(const char* szPartNo)
{
    CDSF_PARTINFO part;
    part.m_PARTNO = szPartNo ? szPartNo : "";
    if (part.findByPK() == entity::kRowNotFound)
        ThrowNoDestination(szPartNo);
    SetUp(szPartNo, part.m_RTRANSQUENAME.asString().c_str());
}

int CCommuNode::SendMsg(CBaseMsg* pMsg)
{
    if (pMsg == nullptr)
        throw CQORSException("9301", "输入参数 CBaseMsg* pMsg== NULL");
    if (m_pComm == nullptr)
        throw CCommuException("8000", "通讯节点没有正常初始化(m_pComm==NULL)");
    return m_pComm->SendMsg(pMsg);
}

int CCommuNode::SendMsg(CBaseMsg* pMsg, MQAgent* pMQAgent)
{
    if (pMsg == nullptr)
        throw CQORSException("9301", "输入参数 CBaseMsg* pMsg== NULL");
    if (m_pComm == nullptr)
        throw CCommuException("8000", "通讯节点没有正常初始化(m_pComm==NULL)");
    if (pMQAgent == nullptr)
        throw CCommuException("8000", "通讯类没有正常初始化(pMQAgent==NULL)");
    return m_pComm->SendMsg(pMsg, pMQAgent);
}
