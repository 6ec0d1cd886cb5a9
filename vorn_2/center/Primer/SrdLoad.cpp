/*
 * Fills the shared configuration record from an ini file and prints it back. LoadSrd locks the
 * segment, copies it into a local image and lets ApplyKey and BuildProgramTable change only that
 * image; the segment is overwritten in one copy once the keys and the program list have been
 * accepted. A key table drives the load, giving for each key how its text is read and where it
 * lands. The program list follows the record as fixed-width entries, and the record keeps its
 * count and offset.
 */
#include "SrdLoad.h"

#include "ConfigureFile.h"
#include "NameList.h"
#include "cstring.h"
#include "vorn2/SysRefDataSvr.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <strings.h>

using vorn2::SysRefData;
using vorn2::SysRefDataSvr;

namespace {

enum FieldKind { kText, kSwitch, kIndex, kNumber };

// One key of srd.ini and the record field it fills.
struct SrdKey {
    const char* szKey;
    FieldKind kind;
    size_t nOffset;
    int nWidth;            // field width in bytes (text, index)
    const char* szRefusal; // printf format of the refusal (text: the width; index: the value)
    int bLevel0Only;       // written only at load level 0
    int nBelow;            // number: a value below this ...
    int nReplace;          // ... is stored as this
};

// Gives two initialisers, nOffset and nWidth, so a row below has one item fewer than SrdKey has
// fields. Both follow the record when its layout changes.
#define SRD_FIELD(f) offsetof(SysRefData, f), static_cast<int>(sizeof(SysRefData::f))

// Order counts: sjlenable must stand before the two index keys, which depend on the switch read so
// far. The last three numbers are bLevel0Only, nBelow and nReplace: maxpnt is written only at
// level 0 and turns a value below 1 into 5; loglev is written at any level and turns a negative
// value into 9.
const SrdKey kKeys[] = {
    {"sysname", kText, SRD_FIELD(m_szSysName), "系统名不能超过[%d]\n", 0, 0, 0},
    {"mqmgr", kText, SRD_FIELD(m_szMQMgrName), "MQ管理器名不能超过[%d]\n", 0, 0, 0},
    {"dbname", kText, SRD_FIELD(m_szDBname), "数据库名不能超过[%d]\n", 0, 0, 0},
    {"userid", kText, SRD_FIELD(m_szUserId), "数据库用户不能超过[%d]\n", 0, 0, 0},
    {"passwd", kText, SRD_FIELD(m_szPassWD), "数据库口令不能超过[%d]\n", 0, 0, 0},
    {"dburl", kText, SRD_FIELD(m_szDBUrl), "数据库URL不能超过[%d]\n", 0, 0, 0},
    {"realrevque", kText, SRD_FIELD(m_szRealRevQueue), "实时接收队列不能超过[%d]\n", 0, 0, 0},
    {"batrecvque", kText, SRD_FIELD(m_szBatRevQueue), "批量接收队列不能超过[%d]\n", 0, 0, 0},
    {"realexptque", kText, SRD_FIELD(m_szRealExptQueue), "实时异常队列不能超过[%d]\n", 0, 0, 0},
    {"batexptque", kText, SRD_FIELD(m_szBatExptQueue), "批量异常队列不能超过[%d]\n", 0, 0, 0},
    {"sjlenable", kSwitch, SRD_FIELD(m_szSjlEnable), nullptr, 0, 0, 0},
    {"sjloldindex", kIndex, SRD_FIELD(m_szSjlOldIndex), "配置文件错误，SJLOLDINDEX[%s]必须小于4位\n", 0, 0, 0},
    {"sjlnewindex", kIndex, SRD_FIELD(m_szSjlNewIndex), "配置文件错误，SJLNEWINDEX[%s]必须小于4位\n", 0, 0, 0},
    {"supportmac", kNumber, SRD_FIELD(m_nSupportMac), nullptr, 0, 0, 0},
    {"maxpnt", kNumber, SRD_FIELD(m_nMaxProcessCount), nullptr, 1, 1, 5},
    {"maxbatpnt", kNumber, SRD_FIELD(m_nMaxBatProcessCount), nullptr, 1, 1, 2},
    {"loglev", kNumber, SRD_FIELD(m_nLogLevel), nullptr, 0, 0, 9},
    {"locip", kText, SRD_FIELD(m_szLocalIP), "本地IP长度不能超过[%d]\n", 0, 0, 0},
    {"ctllogpath", kText, SRD_FIELD(m_szCtlLogPath), "日志目录长度不能超过[%d]\n", 0, 0, 0},
    {"bigmsgpath", kText, SRD_FIELD(m_szBigMsgPath), "日记队列不能超过[%d]\n", 0, 0, 0},
    {"mqlogpath", kText, SRD_FIELD(m_szMQLogPath), "日志目录长度不能超过[%d]\n", 0, 0, 0},
    {"syslogpath", kText, SRD_FIELD(m_szSysLogPath), "日志目录长度不能超过[%d]\n", 0, 0, 0},
};

#undef SRD_FIELD

const int kIndexMaxLen = 4;

// Optional sign, then digits up to the first other character; no digits
// read as 0. Saturates at the int range.
int ReadNumber(const char* p)
{
    bool bNeg = false;
    // Leading blanks are not skipped: " 12" gives 0, "12ab" gives 12.
    if (*p == '+' || *p == '-')
        bNeg = *p++ == '-';
    long long n = 0;
    // The bound keeps n within eleven digits, so long long cannot overflow while further digits
    // are passed over. "99999999999999" stops at 99999999999 and is then cut to 2147483647.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (n < 10000000000LL)
            n = n * 10 + (*p - '0');
    if (bNeg)
        n = -n;
    if (n > 2147483647LL)
        n = 2147483647LL;
    if (n < -2147483648LL)
        n = -2147483648LL;
    return static_cast<int>(n);
}

// Applies one key to the image; false (message printed) when refused.
bool ApplyKey(const SrdKey& key, const CString& strValue, int nLevel, char* pImage, bool& bSjl)
{
    char* pField = pImage + key.nOffset;
    switch (key.kind) {
    case kText: {
        // Ten-byte fields may be filled; the others keep at least one blank.
        int nMax = key.nWidth == 10 ? key.nWidth : key.nWidth - 1;
        // An empty value is refused like one that is too long, so each kText key needs a value. A
        // 20-byte field takes 19 characters, a 10-byte field all 10.
        if (strValue.IsEmpty() || strValue.GetLength() > nMax) {
            printf(key.szRefusal, key.nWidth);
            return false;
        }
        // Blanks over the whole width wipe a longer earlier value. No zero is written: "QM1" in
        // ten bytes is followed by seven blanks.
        memset(pField, ' ', static_cast<size_t>(key.nWidth));
        memcpy(pField, (const char*)strValue, static_cast<size_t>(strValue.GetLength()));
        return true;
    }
    case kSwitch:
        // Any value other than "yes", in whatever case, gives '0'. bSjl carries the answer to the
        // index keys that follow.
        bSjl = strcasecmp(strValue, "yes") == 0;
        *pField = bSjl ? '1' : '0';
        return true;
    case kIndex:
        // With the switch off the index is neither checked nor written, and the image keeps what
        // the segment held.
        if (!bSjl)
            return true;
        if (strValue.GetLength() > kIndexMaxLen) {
            printf(key.szRefusal, (const char*)strValue);
            return false;
        }
        // Five bytes are cleared, so a value of the full four characters still ends in a zero.
        memset(pField, 0, kIndexMaxLen + 1);
        memcpy(pField, (const char*)strValue, static_cast<size_t>(strValue.GetLength()));
        printf(strcmp(key.szKey, "sjloldindex") == 0 ? "SJLOLDINDEX: [%s]\n" : "SJLNEWINDEX: [%s]\n",
               (const char*)strValue);
        return true;
    case kNumber: {
        if (key.bLevel0Only && nLevel != 0)
            return true;
        int n = ReadNumber(strValue);
        // Two zeros in the row mean no replacement, so supportmac keeps even a negative number.
        // For maxpnt 0 becomes 5 and 3 stays 3; text without digits reads as 0 and also becomes 5.
        if (n < key.nBelow && (key.nBelow != 0 || key.nReplace != 0))
            n = key.nReplace;
        memcpy(pField, &n, sizeof n);
        return true;
    }
    }
    return false;
}

// The program list into the table behind the record; the number of entries,
// or -1 (message printed) when an item is refused or the list does not fit.
int BuildProgramTable(const CString& strList, char* pImage)
{
    if (strList.IsEmpty())
        return 0;
    // The list reads "code:program;code:program". The final ";" is added so that each strchr below
    // finds an end.
    CString strItems = strList;
    if (strItems.Right(1) != ";")
        strItems += ";";
    // The number of items is the number of ";" (an empty item counts).
    NameList list(";");
    list.Put(strItems.Left(strItems.GetLength() - 1));
    int nCount = list.GetItemCount();
    // Checked before the first write, because the table is built straight into the fixed-size
    // image.
    if (nCount > vorn2::SRD_MAX_PROG_ENTRIES) {
        printf("配置报文对应表错误\n");
        int nUsed = vorn2::SRD_RECORD_SIZE + vorn2::SRD_PROG_ENTRY_SIZE * nCount;
        printf("当前使用共享内存%d字节\n", nUsed);
        printf("使用共享内存超过分配的空间!!!!\n");
        return -1;
    }
    char* pTable = pImage + vorn2::SRD_RECORD_SIZE;
    memset(pTable, ' ', static_cast<size_t>(vorn2::SRD_PROG_ENTRY_SIZE * nCount));
    const char* p = strItems;
    for (int i = 0; i < nCount; ++i) {
        const char* pEnd = strchr(p, ';');
        CString strItem(p, static_cast<int>(pEnd - p));
        p = pEnd + 1;
        // The added ":" ends the program name: "A01:progA" becomes "A01:progA:" and gives A01 and
        // progA, and text after a second colon is ignored. An empty item becomes ":" and is
        // refused for its empty code.
        if (strItem.Right(1) != ":")
            strItem += ":";
        int nColon = strItem.Find(':');
        CString strCode = strItem.Left(nColon);
        CString strRest = strItem.Mid(nColon + 1);
        CString strProg = strRest.Left(strRest.Find(':'));
        if (strCode.IsEmpty() || strCode.GetLength() > vorn2::SRD_PROG_TYPE_LEN || strProg.IsEmpty() ||
            strProg.GetLength() > vorn2::SRD_PROG_NAME_LEN) {
            printf("配置报文对应表错误\n");
            return -1;
        }
        char* pEntry = pTable + i * vorn2::SRD_PROG_ENTRY_SIZE;
        // Code and name may fill their widths; shorter ones keep the blanks set above, with no
        // zero between them.
        memcpy(pEntry, (const char*)strCode, static_cast<size_t>(strCode.GetLength()));
        memcpy(pEntry + vorn2::SRD_PROG_TYPE_LEN, (const char*)strProg,
               static_cast<size_t>(strProg.GetLength()));
    }
    return nCount;
}

} // namespace

int LoadSrd(const char* szPath, int nLevel)
{
    printf("初始化共享内存开始...\n");
    printf("strName:[%s]\n", szPath);
    ConfigureFile conf;
    if (!conf.Open(szPath)) {
        printf("打不开文件%s\n", szPath);
        return -1;
    }
    SysRefDataSvr srd(true, -1);
    if (srd.m_pSysRefData == nullptr) {
        printf("申请共享内存失败\n");
        return -1;
    }
    SysRefData* pRecord = srd.LockSysRefData();
    if (pRecord == nullptr) {
        printf("锁定共享内存失败\n");
        return -1;
    }

    // The new segment image, built from the current one.
    char image[vorn2::SRD_SHM_SIZE];
    // Starting from the present contents preserves what the load skips: indexes with the switch
    // off, level 0 numbers at another level, and record fields that have no key.
    memcpy(image, pRecord, sizeof image);
    SysRefData* pNew = reinterpret_cast<SysRefData*>(image);
    // Cleared first, so an empty program list leaves 0 and not the previous count.
    pNew->m_nMsgProcCount = 0;
    bool bSjl = false;
    for (const SrdKey& key : kKeys) {
        if (!ApplyKey(key, conf.GetConfigure(key.szKey, nullptr), nLevel, image, bSjl))
            return -1;  // the reader gives back the lock; the segment is untouched
    }
    int nEntries = BuildProgramTable(conf.GetConfigure("program", nullptr), image);
    if (nEntries < 0)
        return -1;
    if (nEntries > 0) {
        pNew->m_nMsgProcOffset = vorn2::SRD_RECORD_SIZE;
        pNew->m_nMsgProcCount = nEntries;
    }
    int nUsed = vorn2::SRD_RECORD_SIZE + vorn2::SRD_PROG_ENTRY_SIZE * nEntries;
    // Copies the record and the entries in use, for 3 entries SRD_RECORD_SIZE plus 3 times
    // SRD_PROG_ENTRY_SIZE bytes. Older entries behind them stay in the segment, outside the new
    // count.
    memcpy(pRecord, image, static_cast<size_t>(nUsed));

    // The data is already in place, so a failed unlock is only printed and the result is still 0.
    if (!srd.UnlockSysRefData())
        printf("解锁共享内存失败!\n");
    printf("当前使用共享内存%d字节\n", nUsed);
    printf("初始化共享内存结束\n");
    return 0;
}

int ShowData()
{
    SysRefDataSvr srd(false, 0);
    if (srd.m_pSysRefData == nullptr) {
        printf("ShowData申请共享内存失败\n");
        return -1;
    }
    CString s;
    printf("共享内存基本数据:\n");
    srd.GetMQManager(s);
    printf("MQ管理器名[%s]\n", (const char*)s);
    srd.GetDBname(s);
    printf("数据库名[%s]\n", (const char*)s);
    srd.GetUserId(s);
    printf("数据库用户[%s]\n", (const char*)s);
    // The password is never shown; the mask says nothing of its length.
    printf("数据库口令[%s]\n", "********");
    srd.GetLocalIP(s);
    printf("本机本地IP[%s]\n", (const char*)s);
    printf("是否支持密押[%d]\n", srd.GetMacSupport());
    printf("最大实时进程数[%d]\n", srd.GetMaxProcCnt());
    printf("最大批量进程数[%d]\n", srd.GetMaxBatProcCnt());
    srd.GetRealRevQueue(s);
    printf("实时接收队列[%s]\n", (const char*)s);
    srd.GetBatRevQueue(s);
    printf("批量接收队列[%s]\n", (const char*)s);
    srd.GetRealExptQueue(s);
    printf("实时异常队列[%s]\n", (const char*)s);
    srd.GetBatExptQueue(s);
    printf("批量异常队列[%s]\n", (const char*)s);
    printf("log信息等级[%d]\n", srd.GetLogLevel());
    srd.GetCtlLogPath(s);
    printf("控制程序日志目录[%s]\n", (const char*)s);
    srd.GetMQLogPath(s);
    printf("MQ日志目录[%s]\n", (const char*)s);
    srd.GetSysLogPath(s);
    printf("系统日志目录[%s]\n", (const char*)s);

    printf("消息处理程序列表:\n");
    const char* pTable = nullptr;
    int nCount = 0;
    srd.GetProgInfo(&pTable, nCount);
    if (nCount <= 0 || pTable == nullptr) {
        printf("无报文编码处理程序对应表项\n");
        return 0;
    }
    for (int i = 0; i < nCount; ++i) {
        const char* pEntry = pTable + i * vorn2::SRD_PROG_ENTRY_SIZE;
        // Entries have no terminating zero, so both parts are taken by width and their padding is
        // trimmed afterwards.
        CString strCode(pEntry, vorn2::SRD_PROG_TYPE_LEN);
        CString strProg(pEntry + vorn2::SRD_PROG_TYPE_LEN, vorn2::SRD_PROG_NAME_LEN);
        strCode.TrimRight();
        strProg.TrimRight();
        printf("QORS[%s]:[%s]\n", (const char*)strCode, (const char*)strProg);
    }
    return 0;
}
