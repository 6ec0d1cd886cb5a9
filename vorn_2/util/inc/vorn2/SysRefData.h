// vorn2::SysRefData: the layout of the second tree's shared configuration
// memory.
//
// One System V segment (key 13, 5,120 bytes) holds this 1,412-byte record at
// offset 0 and the message-program table at m_nMsgProcOffset (1,412 as the
// loader Primer writes it): m_nMsgProcCount entries of 13 bytes, a
// three-character message type and a ten-character program name, both
// blank-padded, no terminators. At most 285 entries fit. Text fields are
// blank-padded by the loader and have no terminator when full; integers are
// host-order 32-bit. The segment and its lock semaphore (same key) are
// created owner-only: the record holds the database password.
#pragma once

#include <cstddef>

namespace vorn2 {

enum {
    SRD_SHM_KEY = 13,
    SRD_SHM_SIZE = 5120,
    SRD_RECORD_SIZE = 1412,
    SRD_PROG_ENTRY_SIZE = 13,
    SRD_PROG_TYPE_LEN = 3,
    SRD_PROG_NAME_LEN = 10,
    SRD_MAX_PROG_ENTRIES = (SRD_SHM_SIZE - SRD_RECORD_SIZE) / SRD_PROG_ENTRY_SIZE, // 285
};

struct SysRefData {
    char m_szSysName[10];          // 0
    char m_szMQMgrName[10];        // 10
    char m_szDBname[80];           // 20
    char m_szUserId[80];           // 100
    char m_szPassWD[80];           // 180
    char m_szDBUrl[80];            // 260
    int m_nSupportMac;             // 340
    int m_nMaxProcessCount;        // 344
    int m_nMaxBatProcessCount;     // 348
    int m_nMaxTranCount;           // 352 rotating index 0..999 (IncOnlyIndex)
    int m_nLogLevel;               // 356
    char m_szCtlLogPath[100];      // 360
    char m_szMQLogPath[100];       // 460
    char m_szSysLogPath[100];      // 560
    char m_szBigMsgPath[100];      // 660 body files of the body-file messages
    char m_szLocalIP[20];          // 760
    char m_szSjlEnable;            // 780 security-module switch: '1' on
    char m_szSjlOldIndex[6];       // 781
    char m_szSjlNewIndex[6];       // 787
    // 793: alignment padding. The rotating index keeps here, under the lock,
    // the second (low 24 bits of the epoch time) at which its last round
    // ended, so that unique names never repeat (SrdSegment::NextIndex).
    unsigned char m_byIndexRoundSecond[3];
    int m_nCurProcessCount;        // 796
    int m_nCurBatProcessCount;     // 800
    char m_szRealSndQueue[100];    // 804
    char m_szRealRevQueue[100];    // 904
    char m_szBatSndQueue[100];     // 1004
    char m_szBatRevQueue[100];     // 1104
    char m_szRealExptQueue[100];   // 1204
    char m_szBatExptQueue[100];    // 1304
    int m_nMsgProcCount;           // 1404
    int m_nMsgProcOffset;          // 1408
};

static_assert(sizeof(SysRefData) == SRD_RECORD_SIZE, "record layout");
static_assert(offsetof(SysRefData, m_szDBUrl) == 260, "record layout");
static_assert(offsetof(SysRefData, m_nMaxTranCount) == 352, "record layout");
static_assert(offsetof(SysRefData, m_szCtlLogPath) == 360, "record layout");
static_assert(offsetof(SysRefData, m_szLocalIP) == 760, "record layout");
static_assert(offsetof(SysRefData, m_szSjlNewIndex) == 787, "record layout");
static_assert(offsetof(SysRefData, m_nCurProcessCount) == 796, "record layout");
static_assert(offsetof(SysRefData, m_szRealSndQueue) == 804, "record layout");
static_assert(offsetof(SysRefData, m_szBatExptQueue) == 1304, "record layout");
static_assert(offsetof(SysRefData, m_nMsgProcOffset) == 1408, "record layout");

} // namespace vorn2
