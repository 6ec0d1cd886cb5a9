// MQAgent: the one object through which a program of the first tree talks
// to MQ: a connection, one current queue, a 29,696-byte transfer buffer and
// the text of the last failure.
//
// A message is a text, optionally followed by an attached file travelling as
// further segments of the same logical message:
//   text (segment, not last) | 25,600-byte pieces (segments) | rest (< 25,600
//   bytes, possibly empty; last segment).
// A message without a file is one physical message, no segment.
//
// Sending (PutMsg) commits its own unit of work, the text and all segments
// together (a failure after the first put backs everything out);
// PutMsgInUnit puts a text into the caller's unit of work and leaves it
// open, so that several puts cost one Commit(). Receiving
// (GetMsg) leaves the unit of work open for the caller to commit or back out;
// an attached file is written to a new file with a unique name (suffix "MQ")
// in $QORSMSGPATH. Results: 0 success, -1 failure (GetMsg: 1 when no message
// came), with a Chinese text in GetErrorText(); nothing is thrown. Every
// failure text that carries an MQ reason code shows it as "(出错代码:%d)".
#pragma once

#include "MQManager.h"
#include "MQQueue.h"
#include "OutsideFile.h"
#include "SafeBuffer.h"
#include "cstring.h"

enum {
    MQAGENT_BUFFER_SIZE = 29696,      // largest message or segment received at once
    MQAGENT_MAX_TEXT = 25600,         // largest message text sent
    MQAGENT_PIECE_SIZE = 25600,       // file bytes per segment sent
    MQAGENT_BIG_BUFFER_SIZE = 1048576 // buffer used to read and drop an over-long message
};

// What differs between the trees' agents: where progress is traced, what a
// get without a message prints, and how a received file is named and
// announced. The first tree's hooks are MQAgent::FirstTreeHooks().
struct MQAgentHooks {
    // After the text was put (the text with its secrets masked).
    void (*TraceTextSent)(const char* szQueueName, const CString& strText);
    // Before the segments of a file are put.
    void (*TraceFileSent)(const char* szFilePath);
    // A get found no message within its wait.
    void (*NoMessage)();
    // The path of a new file for received segments, announced as the tree
    // does it.
    CString (*NewReceivedFile)();
};

class MQAgent {
public:
    MQAgent();
    // Init(szMgrName) when the name is not null (result not reported).
    explicit MQAgent(const char* szMgrName);
    ~MQAgent();
    MQAgent(const MQAgent&) = delete;
    MQAgent& operator=(const MQAgent&) = delete;

    // Connects to the queue manager (null: the default one). 0 when
    // connected (the error text then reads "MQ初始化"), else -1 and status 1.
    int Init(const char* szMgrName);
    // Replaces the current queue by the named one (IMQQueue open modes).
    // -1 when opened, else 0.
    int OpenQueue(const char* pQueueName, int iOpenFlag);
    // Receives one message, waiting up to nWait seconds; by message id when
    // szMsgID is given. 0: strMsg holds the text (exactly the bytes received)
    // and bLongMsg is 0, or nonzero with strFilePath the received file. 1: no
    // message. -1: failure; a received file that could not be made or
    // written backs the get out, with
    // "MQ错误：生成接收分段报文的报文文件错![<path>]: <reason>".
    int GetMsg(const char* szQueueName, CString& strMsg, CString& strFilePath, int& bLongMsg,
               int nWait, const char* szMsgID);
    // Sends nMsgLen bytes of szMsg (its string length when nMsgLen <= 0),
    // then the file szFilePath when given, and commits. 0 or -1. (The
    // simulator tree's agent takes an empty szFilePath as no file.)
    // szFilePath is opened as OutsideFile does (no folder check): a link
    // as its last part or a file that is not regular is an open failure,
    // "MQ错误:打开要发送的文件:<path>失败: <reason>" (OutsideFile::
    // Refusal).
    int PutMsg(const char* szQueueName, const char* szMsg, const char* szMsgID, int nMsgLen,
               const char* szFilePath);
    // As PutMsg with a file the caller opened and checked (OutsideFile):
    // the bytes sent are read from that descriptor, from its start, never
    // from its path again. A file not open is an open failure.
    //
    // Either way a file is sent exactly as it stood when it was opened: its
    // OutsideFile::Size() bytes, and nothing written over since. One that
    // ends before that size, still has bytes after it, or whose size or
    // times moved since its open (cut, grown, rewritten in place;
    // OutsideFile::AfterRead, one fstat after the last read) fails the put,
    // backed out with the text: "MQ错误:要发送的文件:<path>在打开后已改变";
    // one whose bytes are not its size though nothing changed it (a /proc
    // file) with "MQ错误:要发送的文件:<path>不是大小固定的普通文件"; a
    // failed read with "MQ错误:从要发送的文件:<path>读内容失败: <reason>".
    int PutMsg(const char* szQueueName, const char* szMsg, const char* szMsgID, int nMsgLen,
               OutsideFile& file);
    // As PutMsg for a text of any length: the exception queue takes whole
    // whatever the receiver took (up to the transfer buffer, and more once a
    // received file's local path stands in the text's file block).
    int PutWholeMsg(const char* szQueueName, const char* szMsg, const char* szMsgID, int nMsgLen,
                    const char* szFilePath);
    int PutWholeMsg(const char* szQueueName, const char* szMsg, const char* szMsgID, int nMsgLen,
                    OutsideFile& file);
    // As PutMsg for a text alone (no file), with its checks, failure texts
    // and trace, but the text joins the connection's open unit of work
    // uncommitted: no other connection sees it until the caller's Commit()
    // (which commits the unit's other puts and gets with it); RollBack(), a
    // Disconnect() or an end of the process before that take it back. A
    // failure backs nothing out: the unit's earlier puts stay pending. A
    // pending put counts towards its queue's depth, so a queue filled by
    // pending puts refuses the next one (2053). Whatever commits or backs
    // out the unit ends these puts with it: PutMsg and PutWholeMsg commit
    // their own puts and so the whole unit, and so do GetOverLengthMsg and
    // a GetMsg that drops a message or fails on its segments. 0 or -1.
    int PutMsgInUnit(const char* szQueueName, const char* szMsg, const char* szMsgID, int nMsgLen);
    // Reads and drops a message too long for the transfer buffer, with all
    // its segments; commits.
    void GetOverLengthMsg(int nWait, const char* szMsgID);
    void Commit();
    void RollBack();
    int Disconnect();
    CString GetErrorText() const { return m_strErrText; }
    // Whether the last GetMsg failed on a message too long for the transfer
    // buffer (read and dropped, or dropped with what fit): a fault of that
    // message, not of the queue.
    bool DroppedTooLong() const { return m_bDroppedTooLong; }
    IMQManager* GetMQManager() { return &m_MQManager; }

    static const MQAgentHooks& FirstTreeHooks();

protected:
    // An agent with another tree's hooks (kept by reference).
    explicit MQAgent(const MQAgentHooks& hooks);
    // The reason code of the last MQ call on the current queue, or -3 when
    // there is no current queue.
    int CurrentQueueReason() const;

private:
    void CloseQueue();
    // bCommit: end with a commit of the unit of work (PutMsg, PutWholeMsg),
    // or leave it to the caller (PutMsgInUnit, which sends no file).
    // pFile: the file to send, already open; else szFilePath is opened.
    int Put(const char* szQueueName, const char* szMsg, const char* szMsgID, int nMsgLen, const char* szFilePath,
            OutsideFile* pFile, bool bLimitText, bool bCommit);

    IMQQueue* m_pCurQueue;
    IMQManager m_MQManager;
    SafeBuffer m_buffer;
    CString m_strErrText;
    int m_nStatus;
    const MQAgentHooks& m_hooks;
    bool m_bDroppedTooLong = false;
};
