// The signing gate and the MAC information of a destination. The MAC device
// of this system (CMac) writes nothing and passes every check.
#include <cstdlib>
#include <cstring>

#include "BNKINFO.h"
#include "DSF_PARTINFO.h"
#include "DSF_TCBNKMQINFO.h"
#include "md5.h"
#include "vorn2/Mac.h"
#include "vorn2/SysRefDataSvr.h"
#include "vorn2/Trace.h"
#include "vorn2/apppub.h"

namespace vorn2 {

namespace {

// The switch read anew at every call; an unattached configuration counts as
// off, so nothing is signed or checked without it.
bool SignSwitchOn()
{
    SysRefDataSvr srd(false, 0);
    return srd.m_pSysRefData != nullptr && srd.m_pSysRefData->m_szSjlEnable == '1';
}

void RefuseEmpty(const CString& strBankNo)
{
    if (strBankNo.IsEmpty())
        ThrowQORSException("1512", "清算行号为空");
}

// The DSF_TCBNKMQINFO lookup of one business, whose connection column picks
// the certificate ("0": the bank's own).
void TCBankMacInfo(const CString& strBankNo, zub::db::DString CDSF_TCBNKMQINFO::*zipColumn, bool bTrimZip,
                   int& nMacType, int& nMIndex, int& nBIndex, CString& strPubKey)
{
    RefuseEmpty(strBankNo);
    CDSF_TCBNKMQINFO tc;
    tc.setPrimaryKey(static_cast<const char*>(strBankNo));
    const int nRet = tc.findByPK();
    if (nRet == 1)
        ThrowQORSException("1201", "清算行[%s]不存在", (const char*)strBankNo);
    if (nRet != 0)
        ThrowQORSException("1601", "myBnkInfo.findByPK()失败，bankno=[%s], 返回码[%d]", (const char*)strBankNo, nRet);
    nMacType = static_cast<int>(strtol(tc.m_MACTYPE.val().c_str(), nullptr, 10));
    nMIndex = tc.m_MAININDEX.val();
    nBIndex = tc.m_BACKUPINDEX.val();
    CString strZip = (tc.*zipColumn).val().c_str();
    if (bTrimZip)
        strZip.Trim();
    strPubKey = (strZip == "0" ? tc.m_BANK_PUBKEYCERT : tc.m_KELD_PUBKEYCERT).val().c_str();
}

using MacLookup = void (*)(const CString&, int&, int&, int&, CString&);

void AddBusinessSign(MacLookup lookup, const CString& strBankNo, const CString& strMac, CString& strSIG)
{
    int nMacType = 0, nMIndex = 0, nBIndex = 0;
    CString strPubKey;
    lookup(strBankNo, nMacType, nMIndex, nBIndex, strPubKey);
    if (nMacType == 1) {
        CMac mac(const_cast<char*>(static_cast<const char*>(strMac)), nullptr);
        mac.SetMainindex(nMIndex);
        mac.SetBackupindex(nBIndex);
        char szSig[129] = {};
        char cRet = 0;
        if (mac.AddMac(szSig, &cRet) != 0)
            ThrowQORSException("1099", "%s", (const char*)FormatStr("加押失败，返回结果[%x]", static_cast<int>(static_cast<signed char>(cRet))));
        szSig[128] = '\0';
        strSIG = szSig;
        Trace2(3, "apppub", __LINE__, "重新加押完成");
    } else if (nMacType != 2) {
        strSIG = "不做加签";
        Trace2(3, "apppub", __LINE__, "不进行加押(加签)！");
    }
}

void CheckBusinessSign(MacLookup lookup, const CString& strBankNo, const CString& strMac, const CString& strSIG)
{
    int nMacType = 0, nMIndex = 0, nBIndex = 0;
    CString strPubKey;
    lookup(strBankNo, nMacType, nMIndex, nBIndex, strPubKey);
    Trace2(3, "apppub", __LINE__, "核签:加密原串[%s],加密串[%s]", (const char*)strMac, (const char*)strSIG);
    if (nMacType == 1) {
        CMac mac(const_cast<char*>(static_cast<const char*>(strMac)), const_cast<char*>(static_cast<const char*>(strSIG)));
        mac.SetMainindex(nMIndex);
        mac.SetBackupindex(nBIndex);
        char cRet = 0;
        if (mac.CheckMac(&cRet) != 0)
            ThrowQORSException("1071", "%s", (const char*)FormatStr("核押失败，返回结果[%x]", static_cast<int>(static_cast<signed char>(cRet))));
        Trace2(3, "apppub", __LINE__, "核押通过！");
    } else if (nMacType != 2) {
        Trace2(3, "apppub", __LINE__, "不进行核押(核签)！");
    }
}

} // namespace

void GetBankMacInfo(const CString& strBankNo, int& nMacType, int& nMIndex, int& nBIndex, CString& strPubKey)
{
    RefuseEmpty(strBankNo);
    CBNKINFO bank;
    bank.setPrimaryKey(static_cast<const char*>(strBankNo));
    const int nRet = bank.findByPK({"MACTYPE", "MAININDEX", "BACKUPINDEX", "PUBKEYCERT"});
    if (nRet == 1)
        ThrowQORSException("1201", "清算行[%s]不存在", (const char*)strBankNo);
    if (nRet != 0)
        ThrowQORSException("1601", "myBnkInfo.findByPK()失败，bankno=[%s], 返回码[%d]", (const char*)strBankNo, nRet);
    const std::string& strType = bank.m_MACTYPE.val();
    nMacType = strType.empty() ? 0 : strType[0] - '0';
    nMIndex = bank.m_MAININDEX.val();
    nBIndex = bank.m_BACKUPINDEX.val();
    strPubKey = bank.m_PUBKEYCERT.val().c_str();
}

void GetTCBankMacInfo(const CString& strBankNo, int& nMacType, int& nMIndex, int& nBIndex, CString& strPubKey)
{
    TCBankMacInfo(strBankNo, &CDSF_TCBNKMQINFO::m_TC_ZIPCODE, false, nMacType, nMIndex, nBIndex, strPubKey);
}

void GetZJCBankMacInfo(const CString& strBankNo, int& nMacType, int& nMIndex, int& nBIndex, CString& strPubKey)
{
    TCBankMacInfo(strBankNo, &CDSF_TCBNKMQINFO::m_ZJC_ZIPCODE, false, nMacType, nMIndex, nBIndex, strPubKey);
}

void GetDWGRBankMacInfo(const CString& strBankNo, int& nMacType, int& nMIndex, int& nBIndex, CString& strPubKey)
{
    RefuseEmpty(strBankNo);
    if (GetAgencyType(strBankNo)) {
        TCBankMacInfo(strBankNo, &CDSF_TCBNKMQINFO::m_DW_ZIPCODE, true, nMacType, nMIndex, nBIndex, strPubKey);
        return;
    }
    CDSF_PARTINFO part;
    part.setPrimaryKey(static_cast<const char*>(strBankNo));
    const int nRet = part.findByPK();
    if (nRet == 1)
        ThrowQORSException("1201", "机构[%s]不存在", (const char*)strBankNo);
    if (nRet != 0)
        ThrowQORSException("1601", "tb_partinfo.findByPK()失败，bankno=[%s], 返回码[%d]", (const char*)strBankNo, nRet);
    nMacType = part.m_MACTYPE.val();
    nMIndex = part.m_MAININDEX.val();
    nBIndex = part.m_BACKUPINDEX.val();
    strPubKey = part.m_PUBKEYCERT.val().c_str();
}

int MakeStrToMac(const char* szInput, int nLen, CString& strMac)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    if (nLen > 0)
        MD5Update(&ctx, reinterpret_cast<unsigned char*>(const_cast<char*>(szInput)), static_cast<unsigned>(nLen));
    unsigned char digest[16];
    MD5Final(digest, &ctx);
    char hex[33];
    for (int i = 0; i < 16; ++i)
        snprintf(hex + 2 * i, 3, "%.2x", digest[i]);
    strMac = hex;
    return 0;
}

CSignPub* CSignPub::instance()
{
    static CSignPub one;
    return &one;
}

void CSignPub::AddSign(CString strBankNo, CString strMac, CString& strSIG, bool bBankFlag)
{
    if (!SignSwitchOn())
        return;
    strSIG = "不做加签";
    Trace2(3, "apppub", __LINE__, "不进行加押(加签)！");
}

void CSignPub::CheckSign(CString strBankNo, CString strMac, CString strSIG, bool bBankFlag)
{
    if (!SignSwitchOn())
        return;
    Trace2(3, "apppub", __LINE__, "核签:加密原串[%s],加密串[%s]", (const char*)strMac, (const char*)strSIG);
    Trace2(3, "apppub", __LINE__, "不进行核押(核签)！");
}

void CSignPub::AddTCSign(CString strBankNo, CString strMac, CString& strSIG, bool bBankFlag)
{
    AddSign(strBankNo, strMac, strSIG, bBankFlag);
}

void CSignPub::CheckTCSign(CString strBankNo, CString strMac, CString strSIG, bool bBankFlag)
{
    CheckSign(strBankNo, strMac, strSIG, bBankFlag);
}

void CSignPub::AddDWGRSign(CString strBankNo, CString strMac, CString& strSIG, bool bBankFlag)
{
    if (SignSwitchOn())
        AddBusinessSign(&GetDWGRBankMacInfo, strBankNo, strMac, strSIG);
}

void CSignPub::CheckDWGRSign(CString strBankNo, CString strMac, CString strSIG, bool bBankFlag)
{
    if (SignSwitchOn())
        CheckBusinessSign(&GetDWGRBankMacInfo, strBankNo, strMac, strSIG);
}

void CSignPub::AddZJCSign(CString strBankNo, CString strMac, CString& strSIG, bool bBankFlag)
{
    if (SignSwitchOn())
        AddBusinessSign(&GetZJCBankMacInfo, strBankNo, strMac, strSIG);
}

void CSignPub::CheckZJCSign(CString strBankNo, CString strMac, CString strSIG, bool bBankFlag)
{
    if (SignSwitchOn())
        CheckBusinessSign(&GetZJCBankMacInfo, strBankNo, strMac, strSIG);
}

} // namespace vorn2
