// The in-process handlers of the debit side and the business receipt: the
// debit (002), the cheque fund hold (004), the debit reversal (006), the
// business receipt (009), the free-trade-zone debit (012) and its reversal
// (016).
//
// Each handles one received text completely and lets no exception escape
// (CDealFrame); the only other way out is the end of the process through the
// exception queue. Each registers itself with the receiver's dispatch
// (DealRegistry.h) from its own source.
#pragma once

class MQAgent;

void DealSS0002(const char* szMsg, MQAgent* pMQAgent);
void DealSS0004(const char* szMsg, MQAgent* pMQAgent);
void DealSS0006(const char* szMsg, MQAgent* pMQAgent);
void DealSS0009(const char* szMsg, MQAgent* pMQAgent);
void DealSS0012(const char* szMsg, MQAgent* pMQAgent);
void DealSS0016(const char* szMsg, MQAgent* pMQAgent);
