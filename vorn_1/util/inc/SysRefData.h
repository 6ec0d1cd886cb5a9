// SysRefData: the layout of the first tree's shared configuration memory.
//
// One System V shared memory segment (key 10, 5,120 bytes) holds this
// 728-byte record at offset 0, followed somewhere inside the segment by the
// message-program table (m_nMsgProcCount entries of 13 bytes at byte offset
// m_nMsgProcOffset from the segment's start: three digits of the message
// type, then the program name blank-padded to 10 bytes).
//
// Integers are host-order signed 32-bit. Text fields hold the text followed
// by blanks or NUL bytes up to the field width; a text that fills the whole
// width has no terminator. The loader (cfgload) writes the record; the
// programs read it and write only the rotating index m_nMaxTranCount (under
// the configuration lock, semaphore key 10). The segment holds the database
// password, so it and its semaphores are created readable by their owner
// only.
#pragma once

#include <cstddef>

enum {
    SRD_SHM_KEY = 10,        // segment and configuration lock semaphore
    SRD_POOL_SEM_KEY = 11,   // process-pool semaphore
    SRD_SHM_SIZE = 5120,
    SRD_SHM_MODE = 0600,
    SRD_PROG_ENTRY_SIZE = 13, // 3 bytes type + 10 bytes program name
    SRD_PROG_TYPE_LEN = 3,
    SRD_PROG_NAME_LEN = 10,
};

struct SysRefData {
    char m_szSysName[10];     // 0   system name
    char m_szMQMgrName[10];   // 10  MQ queue manager
    char m_szDBname[80];      // 20  database name
    char m_szUserId[80];      // 100 database user
    char m_szPassWD[80];      // 180 database password
    int m_nMaxBackoutCount;   // 260
    int m_nMaxProcessCount;   // 264
    int m_nMaxTranCount;      // 268 rotating index 0..999 (written by programs)
    int m_nLogLevel;          // 272
    int m_nTraceLevel;        // 276 Trace2 writes lines up to this level
    char m_szCtlLogPath[100]; // 280
    char m_szMQLogPath[100];  // 380
    char m_szSysLogPath[100]; // 480
    char m_szBigMsgPath[100]; // 580 large body files (detail download 542)
    char m_szLocalIP[20];     // 680
    char m_szSjlEnable;       // 700 signature switch: '1' on
    char m_szSjlOldIndex[6];  // 701
    char m_szSjlNewIndex[6];  // 707
    // 713: alignment padding. The rotating index keeps here, under the lock,
    // the second (low 24 bits of the epoch time) at which it last handed
    // out 0, so that a new round of indexes never starts within that second
    // and no two unique file names repeat.
    unsigned char m_byIndexRoundSecond[3];
    int m_nCurProcessCount;   // 716
    int m_nMsgProcCount;      // 720 entries of the message-program table
    int m_nMsgProcOffset;     // 724 table offset from the segment's start
};

static_assert(sizeof(SysRefData) == 728, "record layout");
static_assert(offsetof(SysRefData, m_nMaxBackoutCount) == 260, "record layout");
static_assert(offsetof(SysRefData, m_nMaxTranCount) == 268, "record layout");
static_assert(offsetof(SysRefData, m_szCtlLogPath) == 280, "record layout");
static_assert(offsetof(SysRefData, m_szLocalIP) == 680, "record layout");
static_assert(offsetof(SysRefData, m_szSjlEnable) == 700, "record layout");
static_assert(offsetof(SysRefData, m_szSjlNewIndex) == 707, "record layout");
static_assert(offsetof(SysRefData, m_nCurProcessCount) == 716, "record layout");
static_assert(offsetof(SysRefData, m_nMsgProcOffset) == 724, "record layout");
