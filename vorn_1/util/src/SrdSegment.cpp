#include "SrdSegment.h"

#include "KeyHolder.h"
#include "SysRefData.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

SrdSegment::SrdSegment(key_t nKey, int nSize, bool bWriteFlg)
    : m_pBase(nullptr), m_bLocked(0), m_tKey(nKey), m_iShmId(-1)
{
    std::string strWhy;
    bool bOwn;
    if (bWriteFlg) {
        const KeyClaim claim =
            ClaimKey(IpcKind::Shm, m_tKey, static_cast<unsigned long>(nSize), SRD_SHM_MODE, m_iShmId, strWhy);
        bOwn = claim == KeyClaim::Made || claim == KeyClaim::Own;
    } else {
        const KeyState state = JudgeKey(IpcKind::Shm, m_tKey, static_cast<unsigned long>(nSize), m_iShmId, strWhy);
        if (state == KeyState::Free) {
#ifdef QOR_SIMU
            // The simulator tree's programs look their trace level up on
            // every trace line and run without the memory: a missing segment
            // is their normal case and says nothing on standard output.
            return;
#else
            strWhy = strerror(ENOENT);
#endif
        }
        bOwn = state == KeyState::Own;
    }
    // Another program's segment is neither attached nor written: the
    // refusal names the key and its holder.
    if (!bOwn) {
        printf("申请共享内存出错[%s]\n", strWhy.c_str());
        return;
    }
    void* p = shmat(m_iShmId, nullptr, 0);
    if (p == reinterpret_cast<void*>(-1)) {
        printf("申请共享内存出错[%s]\n", strerror(errno));
        return;
    }
    m_pBase = p;
}

SrdSegment::~SrdSegment()
{
    if (m_bLocked)
        Unlock();
    if (m_pBase != nullptr)
        shmdt(m_pBase);
}

void SrdSegment::InitLock()
{
    if (m_semLock.Init(static_cast<int>(m_tKey)) != 0)
        printf("初始化信号锁失败");
}

void* SrdSegment::Lock()
{
    int nResult = m_semLock.Lock();
    int nCount = 1;
    while (nResult > 0) {
        if (nCount >= kLockTries)
            GiveUpTheLock();
        // One-second steps, but taken the moment the holder gives the lock
        // back: the holder of a new round of indexes keeps it until the next
        // second, and every writer waiting a whole second more behind it
        // would halve the rate of several receivers.
        nResult = m_semLock.LockWithin(1);
        if (nResult > 0) {
            ++nCount;
            if (nCount > 100)
                printf("警告：[%d]秒内没有锁定资源!!!!!\n", nCount);
        }
    }
    if (nResult < 0) {
        printf("警告:没有用srd(TRUE,TRUE)的方式得到共享内存，又尝试加锁共享内存!!!!!");
        return nullptr;
    }
    m_bLocked = -1;
    return m_pBase;
}

void SrdSegment::GiveUpTheLock()
{
    const std::string strHolder = SemLastOperator(m_semLock.Id());
    printf("%s still taken after %d seconds%s%s; the program ends\n", KeyName(IpcKind::Sem, m_tKey).c_str(),
           kLockTries, strHolder.empty() ? "" : ": ", strHolder.c_str());
    fflush(stdout);
    // As a kill at this moment: nothing is committed or flushed on the
    // program's behalf. The database rolls back the work it had begun and
    // the queue store backs out its gets and puts, as for any process that
    // dies, and nothing was drawn yet under the lock.
    _exit(1);
}

int SrdSegment::Unlock()
{
    if (m_semLock.UnLock() != 0)
        return 0;
    m_bLocked = 0;
    return -1;
}

namespace {

unsigned RoundSecond(const unsigned char (&b)[3])
{
    return static_cast<unsigned>(b[0]) | static_cast<unsigned>(b[1]) << 8 |
           static_cast<unsigned>(b[2]) << 16;
}

void SetRoundSecond(unsigned char (&b)[3], unsigned nSecond)
{
    b[0] = static_cast<unsigned char>(nSecond);
    b[1] = static_cast<unsigned char>(nSecond >> 8);
    b[2] = static_cast<unsigned char>(nSecond >> 16);
}

unsigned Low24(time_t t)
{
    return static_cast<unsigned>(t) & 0xFFFFFFu;
}

} // namespace

int SrdSegment::NextIndex(int& nCounter, unsigned char (&byRound)[3], struct timeval& tvNow)
{
    if (m_pBase == nullptr || Lock() == nullptr)
        return -1;
    int nIndex = nCounter + 1;
    if (nIndex > 999 || nIndex < 0)
        nIndex = 0;
    gettimeofday(&tvNow, nullptr);
    if (nIndex == 1) {
        // A unique name is the moment plus the index: a new round of 1,000
        // indexes must not start in the second in which the last one ended.
        while (Low24(tvNow.tv_sec) == RoundSecond(byRound)) {
            usleep(static_cast<useconds_t>(1000000 - tvNow.tv_usec));
            gettimeofday(&tvNow, nullptr);
        }
    } else if (nIndex == 0) {
        SetRoundSecond(byRound, Low24(tvNow.tv_sec));
    }
    nCounter = nIndex;
    Unlock();
    return nIndex;
}

CString SrdTextField(const char* pField, int nWidth)
{
    CString strValue(pField, static_cast<int>(strnlen(pField, static_cast<size_t>(nWidth))));
    strValue.TrimRight();
    return strValue;
}

int SrdProgEntryCount(int nCount, int nOffset, int nSegmentSize, int nEntrySize)
{
    if (nCount <= 0 || nOffset < 0 || nOffset >= nSegmentSize)
        return 0;
    // A table that would run past the segment is read only as far as it fits.
    int nFit = (nSegmentSize - nOffset) / nEntrySize;
    return nCount < nFit ? nCount : nFit;
}
