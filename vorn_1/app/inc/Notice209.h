// The free-format notice 209 with which the centre tells a bank that it
// could not process one of its messages (the text says which and why).
//
// SendNotice209 takes the next sequence number, the work date (system
// parameter "010"), the time of day and the centre code ("000"), builds the
// notice from the centre to strDestAddr with priority '9', information type
// "0" and strText, and sends it through a node of the free-trade-zone channel
// (InitFt) when cBankType is '@', else of the ordinary one (Init), over
// pMQAgent when one is given. With bDeliver false the notice is built (the
// sequence number is still taken) but not sent. Raises nothing.
//
// Result: 0 sent (or built); -1 no sequence number, -2 no work date, -3 no
// time of day, -4 no centre code, -5 a failure of the root exception family
// (the node included), -6 any other failure.
#pragma once

#include "cstring.h"

class MQAgent;

int SendNotice209(const CString& strDestAddr, const CString& strText, char cBankType, MQAgent* pMQAgent,
                  bool bDeliver = true);
