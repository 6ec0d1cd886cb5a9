// The in-process handlers of the credit-side payment messages: the credit
// transfer (001), credit return (003), credit remittance (007) and their
// free-trade-zone counterparts (011, 013, 017).
//
// Each handles one received text completely: parse, check, record the
// business in its table, acknowledge the sender with a business receipt (009,
// or 099 in the free-trade zone), then answer in the receiving bank's place
// from AUTOREPLY_SET or forward the message to the receiving bank, and on a
// failure react by its kind (CDealFrame). A handler returns nothing and lets
// no exception escape; the only other way out is the end of the process
// through the exception queue. Each registers itself with the receiver's
// dispatch (DealRegistry.h) from its own source.
#pragma once

class MQAgent;

void DealSS0001(const char* szMsg, MQAgent* pMQAgent);
void DealSS0003(const char* szMsg, MQAgent* pMQAgent);
void DealSS0007(const char* szMsg, MQAgent* pMQAgent);
void DealSS0011(const char* szMsg, MQAgent* pMQAgent);
void DealSS0013(const char* szMsg, MQAgent* pMQAgent);
void DealSS0017(const char* szMsg, MQAgent* pMQAgent);
