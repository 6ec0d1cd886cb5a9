// cfgload: fills the first tree's shared configuration memory (key 10) from
// a configuration file, or shows what it holds.
//
//   cfgload FILE     load FILE (see CfgImage.h for the format)
//   cfgload --show   print the record and the message-program table as
//                    FIELD=VALUE lines, the password masked
//
// A key of the centre's (segment and lock 10, pool 11) that another program
// holds is refused, naming the key and its holder (KeyHolder.h), and
// nothing is made, attached or written.
//
// Exit status 0 on success, 1 on any failure, 2 on a usage error.
#include "CfgFields.h"
#include "CfgImage.h"
#include "KeyHolder.h"
#include "SysRefDataSvr.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/shm.h>

namespace {

struct CentreKey {
    IpcKind kind;
    key_t key;
    unsigned long size; // bytes of the segment, semaphores of the set
};

const CentreKey kSegment = {IpcKind::Shm, SRD_SHM_KEY, SRD_SHM_SIZE};
const CentreKey kLock = {IpcKind::Sem, SRD_SHM_KEY, 1};
const CentreKey kPool = {IpcKind::Sem, SRD_POOL_SEM_KEY, 1};

// False, with a line for each, when a key holds another program's object.
bool KeysAreTheCentres(std::initializer_list<CentreKey> keys)
{
    bool all = true;
    for (const CentreKey& k : keys) {
        std::string refusal;
        if (JudgeKey(k.kind, k.key, k.size, refusal) == KeyState::Foreign) {
            fprintf(stderr, "cfgload: %s\n", refusal.c_str());
            all = false;
        }
    }
    return all;
}

// The segment is made by one call that fails where anything stands at the
// key, or what stands there is judged as it stands. Once the key holds an
// object of this user's, no other user (root aside) can remove or replace
// it, so the attach by key that follows finds this very segment. A
// segment made with IPC_CREAT alone would instead be another program's
// that appeared since the first look, and the password would be written
// where that program reads it.
bool ClaimSegment()
{
    for (;;) {
        if (shmget(kSegment.key, kSegment.size, IPC_CREAT | IPC_EXCL | SRD_SHM_MODE) >= 0)
            return true;
        if (errno != EEXIST) {
            fprintf(stderr, "cfgload: cannot create shared memory key 0x%x (%d): %s\n",
                    static_cast<unsigned>(kSegment.key), static_cast<int>(kSegment.key), strerror(errno));
            return false;
        }
        std::string refusal;
        switch (JudgeKey(kSegment.kind, kSegment.key, kSegment.size, refusal)) {
        case KeyState::Own:
            return true;
        case KeyState::Foreign:
            fprintf(stderr, "cfgload: %s\n", refusal.c_str());
            return false;
        case KeyState::Free:
            break; // removed since: try again
        }
    }
}

// The segment and its semaphores hold (or guard) the database password:
// readable by their owner only, also when an earlier program made them
// with wider permissions.
void RestrictPermissions()
{
    int shmId = shmget(SRD_SHM_KEY, SRD_SHM_SIZE, 0);
    struct shmid_ds shmDs;
    if (shmId >= 0 && shmctl(shmId, IPC_STAT, &shmDs) == 0) {
        shmDs.shm_perm.mode = SRD_SHM_MODE;
        shmctl(shmId, IPC_SET, &shmDs);
    }
    for (int key : {static_cast<int>(SRD_SHM_KEY), static_cast<int>(SRD_POOL_SEM_KEY)}) {
        int semId = semget(key, 1, 0);
        struct semid_ds semDs;
        if (semId >= 0 && semctl(semId, 0, IPC_STAT, &semDs) == 0) {
            semDs.sem_perm.mode = SRD_SHM_MODE;
            semctl(semId, 0, IPC_SET, &semDs);
        }
    }
}

int Load(const char* path)
{
    static CfgImage image;
    std::string err;
    if (!ParseCfgFile(path, image, err)) {
        fprintf(stderr, "cfgload: %s\n", err.c_str());
        return 1;
    }
    // Every key is judged before anything is made, so a refusal leaves
    // nothing behind.
    if (!KeysAreTheCentres({kSegment, kLock, kPool}) || !ClaimSegment())
        return 1;
    SysRefDataSvr srd(true, -1);
    if (srd.m_pSysRefData == nullptr) {
        fprintf(stderr, "cfgload: cannot create or attach the shared configuration memory\n");
        return 1;
    }
    // The library finds or makes the semaphores by key: a set another
    // program made since the first look is refused here, before the first
    // operation on the lock or a change of mode touches it.
    if (!KeysAreTheCentres({kSegment, kLock, kPool}))
        return 1;
    RestrictPermissions();
    SysRefData* p = srd.LockSysRefData();
    if (p == nullptr) {
        fprintf(stderr, "cfgload: cannot take the configuration lock\n");
        return 1;
    }
    // The rotating index is run-time state shared by the running programs:
    // a reload keeps it unless the file sets it.
    if (!image.hasTranCount)
        image.record()->m_nMaxTranCount = p->m_nMaxTranCount;
    memcpy(image.record()->m_byIndexRoundSecond, p->m_byIndexRoundSecond,
           sizeof p->m_byIndexRoundSecond);
    memcpy(p, image.bytes, sizeof image.bytes);
    srd.UnlockSysRefData();
    printf("cfgload: loaded %s (%d message programs)\n", path, image.progCount);
    return 0;
}

int Show()
{
    if (!KeysAreTheCentres({kSegment}))
        return 1;
    SysRefDataSvr srd(false, 0);
    const unsigned char* base = reinterpret_cast<const unsigned char*>(srd.m_pSysRefData);
    if (base == nullptr) {
        fprintf(stderr, "cfgload: no shared configuration memory (key %d)\n", SRD_SHM_KEY);
        return 1;
    }
    // A segment another program made between the look and the attach.
    if (!KeysAreTheCentres({kSegment}))
        return 1;
    for (size_t i = 0; i < kCfgFieldCount; ++i) {
        const CfgField& f = kCfgFields[i];
        const unsigned char* p = base + f.offset;
        if (f.kind == CfgKind::Int) {
            int v;
            memcpy(&v, p, sizeof v);
            printf("%s=%d\n", f.name, v);
            continue;
        }
        CString value(reinterpret_cast<const char*>(p), static_cast<int>(f.width));
        value.TrimRight();
        if (f.secret && !value.IsEmpty())
            value = "********";
        printf("%s=%s\n", f.name, static_cast<const char*>(value));
    }
    const char* table = nullptr;
    int count = 0;
    srd.GetProgInfo(&table, count);
    for (int i = 0; i < count; ++i) {
        const char* entry = table + i * SRD_PROG_ENTRY_SIZE;
        CString name(entry + SRD_PROG_TYPE_LEN, SRD_PROG_NAME_LEN);
        name.TrimRight();
        printf("MsgProg=%.3s %s\n", entry, static_cast<const char*>(name));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: cfgload FILE | cfgload --show\n");
        return 2;
    }
    int rc = strcmp(argv[1], "--show") == 0 ? Show() : Load(argv[1]);
    fflush(stdout);
    return rc;
}
