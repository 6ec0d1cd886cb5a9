// The collection-and-payment totals that Opsdesk sends to banks once the
// date's batch netting stands at "10": the batch totals 836 (one line per
// batch the bank sent on the date, in a body file) to one bank or to every
// bank in the business but the centre; the non-batch totals 833 and 916. One bank's failure (queue, put) is
// traced and the others go on; a failed bank, count or batch query fails
// the command ("1601"); the line count is the number of lines written.
//
// Each message carries the serial number and message id reserved for its
// type and recipient under strCmdKey, the key of the command that sends it
// (opsdesk::CommandIds, OpsText.h): a command run again because a lost
// connection cut it off sends every recipient's totals under the same
// identifiers as the first time. A reservation that fails is a failure of
// that recipient's message: a batch-totals reservation fails the command
// ("1601"), a non-batch one is traced and the others go on, as a serial
// number that cannot be drawn does.
#pragma once

#include <string>

namespace vorn2 {
class MQAgent;
}

void SendBatTotalInfo(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank, const std::string& strCmdKey);
// The non-batch totals 833 (codes 80x and 815 in the currency of parameter
// "070", 841-844 and 854 in CNY) and the custodian-bank totals 916 (code
// 863 in CNY) from the netting sums of the date, one message per bank; the
// totals add up the codes that became records.
void SendNoBatTotal(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank, const std::string& strCmdKey);
void SendBankNoBatTotal(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank, const std::string& strCmdKey);
// The special participants' totals to banks, then to the participants in
// effect (or to the one number given, a bank or a participant): 913 from
// the netting sums (codes 861, 862, 865, 871, 874, 875 in CNY; a
// participant's from DSF_PARTBNETRESDET) and 919 with one line per batch
// list the recipient sent on the date.
void SendTCNoBatTotal(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank, const std::string& strCmdKey);
void SendTCBatTotalInfo(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank, const std::string& strCmdKey);
