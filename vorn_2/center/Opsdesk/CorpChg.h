// The agreement-change notices of command 103 (821): the gain notice, one
// message with every gain change of the date to one bank or to every bank in
// the collection-and-payment business; then the payment notices, one per
// bank with that bank's changes under its own serial number and body file
// (every bank in the business but the centre when all are asked, a notice
// with 0 changes included). A failed count or listing fails the command
// ("1601"); the detail count is the number of records written. One
// recipient's failure (type, queue, put) is traced and the others go on.
// Dates and bank numbers enter the conditions as quoted literals.
#pragma once

#include <cstdint>

namespace vorn2 {
class MQAgent;
class CQOR821;
}

void SendCorpChgInfo(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank);
void SendQor821Gain(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank);
void SendQor821Pay(vorn2::MQAgent* pMqAgent, char* pWorkDate, char* pSapBank);
// One bank's payment notice on a message whose header, receiver and serial
// number are set; uNum is the count its summary shows.
void SendBank821Pay(vorn2::MQAgent* pMqAgent, vorn2::CQOR821& qor821Pay, const char* pBank, char* pWorkDate,
                    uint32_t uNum);
