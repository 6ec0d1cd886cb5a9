// The transport behind a destination node: CBaseCommu is the interface,
// CMQCommu its one implementation, which puts a message object on one MQ
// queue.
//
// A send turns the message into its text (ToString), puts the text -- with
// the message's body file as further segments when it has one, and its
// reference identifier as MQ message id -- on the queue, records the sent
// message in the message record (flag "0": a row only for a message to the
// bank under test that carries a sequence tag; writing that row commits the
// process-wide database connection) and writes the send log of the
// destination: $QORSLOGPATH/YYYYMMDD/<destination>YYYYMMDD.log, errors at
// level 0, the text (secrets masked) and the body file path at level 9.
//
// While the receiver's current handling goes through its outbox
// (Outbox.h), a send over the caller's agent stages the message first --
// its row committed with whatever the caller has pending -- and deletes the
// row in the unit of work of the message record (committed here when no
// record is written); a failed put deletes it again. A message that cannot
// be staged is not put: CCommuException "9301". A message of a handling
// that leaves on an MQ commit of its own without a row of its own (the
// handling never opened: a refusal, a reply) commits the caller's pending
// work before its put (outbox::CommitBeforeLeaving), so what it reports --
// the refused row -- is durable before any bank hears of it; a commit that
// fails there puts nothing ("9301", or the cut handling's refusal). A
// message that leaves on an MQ commit of its own (not staged, or with a
// file) is told to the outbox (outbox::MessageLeft): it stands whatever a
// loss then undoes.
//
// The simulator tree's build (QOR_SIMU) records nothing in the message
// record and does not trace the text of the send over its own connection.
//
// Failures are thrown, never retried: CMsgException "9301" when the message
// cannot be written as text, CCommuException "9301" when the queue manager
// cannot be reached or the put fails, "8000" when the agent variant gets no
// agent; CQORSException "9301" for a null queue name in SetPara. What the
// message record raises reaches the caller.
#pragma once

#include "OutsideFile.h"
#include "cstring.h"

class CBaseMsg;
class CConcurLogFile;
class MQAgent;

// Why a message's body file is not sent, from the fault of its
// OutsideFile::Open on the message folders (IsMessageFolderFile):
// "报文体文件[<path>]的实际路径读取失败" when the opened file's real path
// could not be read (no /proc, so no folder check could be made), else
// "报文体文件[<path>]不是报文目录中的文件". A send refuses it with this text
// and ",不发送" after it; a put again from the outbox traces it.
CString BodyFileRefusal(const CString& strFilePath, OutsideFile::Fault fault);

class CBaseCommu {
public:
    virtual ~CBaseCommu();
    // Sends over a connection of the transport's own.
    virtual int SendMsg(CBaseMsg* pMsg) = 0;
    // Sends over the caller's agent.
    virtual int SendMsg(CBaseMsg* pMsg, MQAgent* pMQAgent) = 0;
    virtual void SetPara(const char* szPara) = 0;

    // The destination's bank or participant number; names the send log.
    CString m_strDstAddr;
};

class CMQCommu : public CBaseCommu {
public:
    ~CMQCommu() override;
    // Connects to the configured queue manager for this one send; 0 or throws.
    int SendMsg(CBaseMsg* pMsg) override;
    // 0 or throws.
    int SendMsg(CBaseMsg* pMsg, MQAgent* pMQAgent) override;
    // The queue to put on.
    void SetPara(const char* szQueueName) override;

    CString m_strQueueName;

private:
    // What both sends do once the text is put: record and log.
    void AfterPut(const CString& strText, const CString* pFilePath, CConcurLogFile& log);
#ifndef QOR_SIMU
    // A send of a handling that a loss cut off: logged and refused, never
    // put (its handling's resume sends what it owes).
    [[noreturn]] void ThrowCut(CConcurLogFile& log);
    // What a message was to report could not be made durable before its
    // put (its outbox row staged, or the unit committed by
    // outbox::CommitBeforeLeaving): a loss is ThrowCut's, anything else this
    // send's failure "9301", logged with `szWhat` ("发送报文到[QM][Q]" then
    // szWhat); the message is not put.
    [[noreturn]] void ThrowNotDurable(CConcurLogFile& log, const char* szWhat);
#endif
};
