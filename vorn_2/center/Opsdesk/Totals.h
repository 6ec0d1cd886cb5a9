// The collection-and-payment totals that Opsdesk sends to banks once the
// date's batch netting stands at "10": the batch totals 836 (one line per
// batch the bank sent on the date, in a body file) to one bank or to every
// bank in the business but the centre. One bank's failure (queue, put) is
// traced and the others go on; a failed bank, count or batch query fails
// the command ("1601"); the line count is the number of lines written.
#pragma once

namespace vorn2 {
class MQAgent;
}

void SendBatTotalInfo(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank);
