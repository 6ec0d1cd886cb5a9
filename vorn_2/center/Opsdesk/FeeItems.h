// The fee-item lists of commands 104 (824, every fee item) and 107 (820,
// the collection corporations' fee items): one message with one body file,
// sent to one bank or, for "00000000000000" (or none), to every bank in the
// collection-and-payment business (824 also to every special participant in
// effect). A failed count or listing fails the command ("1601"); the detail
// count is the number of records written. One recipient's failure (type,
// queue, put) is traced and the others go on.
#pragma once

namespace vorn2 {
class MQAgent;
}

void SendAllFeeItems(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank);
void SendAllCorpFeeItems(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank);
