// The centre a bench of the receiver runs on, and the texts it is fed.
//
// A work folder holds the queue manager (mq), the folders of the
// configuration (log, msg, body, detail, tmp) and the configuration itself;
// SetUpCentre makes them, sets the environment every program started after
// it reads (MQ_ROOT, the QORS* paths, PATH with the bin folder first), makes
// the queue manager and the queues and loads the configuration memory
// (cfgload). The database is made before (bench/*/run-bench).
//
// The transfers are credit transfers 001 from the second test bank to the
// third: neither is the bank under test, so the receiver checks, records
// (CREDITINFO, SNDEQ = the sequence number), acknowledges with a 009 to the
// sender (OLZ = the sequence number, C42 "0001") and forwards the text to
// the receiving bank (CLZ = the sequence number).
#pragma once

#include <string>
#include <vector>

namespace bench {

extern const char* const kQmgr;
extern const char* const kRecvQueue;
extern const char* const kExceptionQueue;
extern const char* const kSenderQueue;   // the second bank: sends, gets the receipts
extern const char* const kReceiverQueue; // the third bank: gets the forwards
extern const char* const kSender;
extern const char* const kReceiver;

struct Centre {
    std::string work, db, bin;
    int trace = 0; // the programs' TraceLevel and LogLevel
};

// Makes the centre on c.work: the receive, exception and banks' queues and
// the queues named in extraQueues. Fails the bench on any error.
void SetUpCentre(const Centre& c, const std::vector<std::string>& extraQueues);

// A whole message text: header, tag block, tail; the length field filled.
std::string MessageText(const std::string& type, const std::string& sender, const std::string& receiver,
                        const std::string& tags, const std::string& msgId);
// The credit transfer with sequence number seq (message id MSG and seq).
std::string Credit(long seq);
// The value of tag in text ("" when it has none).
std::string Tag(const std::string& text, const std::string& tag);
// The message id of a text: 20 bytes at offset 48 of its header.
std::string MessageId(const std::string& text);

} // namespace bench
