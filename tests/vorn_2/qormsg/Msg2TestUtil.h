// Helpers of the second tree's message tests: a configuration segment with
// a big-message path, the messages as the centre's senders fill them.
#pragma once

#include "vorn2/QOR819.h"
#include "vorn2/QOR821.h"
#include "vorn2/QOR833.h"
#include "vorn2/QOR836.h"
#include "vorn2/QOR863.h"
#include "vorn2/StrUtil.h"
#include "vorn2/SysRefDataSvr.h"
#include "FileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace msg2test {

inline std::string Str(const CString& s)
{
    return std::string(static_cast<const char*>(s), static_cast<size_t>(s.GetLength()));
}

// The configured big-message path (blank-padded as the loader writes it).
inline void SetBigMsgPath(const std::string& dir)
{
    vorn2::SysRefDataSvr srd(true, 0);
    ASSERT_NE(srd.m_pSysRefData, nullptr);
    memset(srd.m_pSysRefData->m_szBigMsgPath, ' ', sizeof srd.m_pSysRefData->m_szBigMsgPath);
    memcpy(srd.m_pSysRefData->m_szBigMsgPath, dir.data(), dir.size());
}

// The header every sender of the second tree fills.
inline void FillHeader(vorn2::CBaseQOR& m, const char* type, const char* receiver)
{
    m.m_strQORCode = type;
    m.m_cSubSysID = 'S';
    m.m_strScrAddr = "CENTRE0000001";
    m.m_strDstAddr = receiver;
    m.m_strMsgID = "Msg24030112000000042";
    m.m_strWorkDateH = "20240301";
    m.m_cPriLevel = '9';
    m.m_strSendTime = "20240301120000";
}

// An 863 as the centre's settlement sender fills it (58A, 52C, 60C, 59A,
// SIG and 72C empty).
inline void Fill863(vorn2::CQOR863& m)
{
    FillHeader(m, "863", "BANK0000000001");
    m.m_strSeqNo = "SEQ1";
    m.m_strWorkDate = "20240301";
    m.m_strSendSapBank = "CENTRE0000001";
    m.m_strRecvSapBank = "BANK0000000001";
    m.m_strPreSendNode = "PART000000001";
    m.m_strPreSeqNo = "B1";
    m.m_strPreQorCode = "861";
    m.m_strPayMoneyBankNo = "BANK0000000001";
    m.m_strCorpAcct = "6222000011112222";
    m.m_strCorpName = "托管账户";
    m.m_strFinanceType = "1";
    m.m_strCurSym = "CNY";
    m.m_strMoney = "1250";
    m.m_strRemark = "批量扎差结束给付款结算行做部分失败单笔明细的入账结算";
}

// Fills a fixed-width record: blanks, then each field left-aligned.
template <class Map> void Blank(Map& m) { memset(&m, ' ', sizeof m); }
template <size_t N> void Put(char (&field)[N], const std::string& value)
{
    memcpy(field, value.data(), value.size() < N ? value.size() : N);
}

} // namespace msg2test
