// The in-process message handlers a program links: one descriptor per
// handler, registered before main, found by message type.
//
// A handler is a free function DealSS + its type in four digits, taking the
// whole message text and the receiver's MQ agent; it handles one message
// completely, catching its own failures. Its source states it once, after
// its frame class, with
//     DEAL_HANDLER(0001, CDeal0001, kReactPayment);
// which defines DealSS0001 (it builds a CDeal0001 from the descriptor, the
// text and the agent, and runs it) and registers the descriptor: type 1,
// the function and the reaction row kReactPayment (DealReaction.h). The
// names "001", "DealSS0001" and "SS0001" all come from the type.
//
// The registry is filled before main and not changed afterwards. A
// registration it refuses -- a type registered twice, a type outside
// 1..999, no function, no reaction row -- ends the program before main with
// "handler registration refused: ..." on standard error (abort), so a
// dropped handler or a silently wrong reaction never starts.
//
// The receiver links the library that holds the handlers whole, so it runs
// exactly the handlers that are linked. Which types the receiver hands to an
// in-process handler at all is its own table; a test requires the registry,
// the reaction rows and that table to agree.
#pragma once

#include "cstring.h"

class MQAgent;
struct DealReaction;

typedef void (*DealSSFunc)(const char* szMsg, MQAgent* pMQAgent);

// One handler: its type, its function and its reaction row.
struct DealHandler {
    int nType = 0;
    DealSSFunc pFunc = nullptr;
    const DealReaction* pReaction = nullptr;

    CString Type() const;   // "001"
    CString Name() const;   // "DealSS0001"
    CString Source() const; // "SS0001"
};

// A handler that commits its business before it answers also has a
// resumer: it finishes a handling a kill cut off (Outbox.h), from the
// received text, sending only what its first run had not committed.
typedef void (*DealResumeFunc)(const char* szMsg, MQAgent* pMQAgent);

class CDealRegistry {
public:
    static CDealRegistry& Get();

    // 0 registered; -1 for a null function or row, a type outside 1..999 or
    // a type already registered (the first stays). The descriptor must live
    // as long as the program (a static object).
    int Add(const DealHandler& handler);
    // The handler function of the type, or null.
    DealSSFunc Find(int nType) const;
    // The descriptor of the type, or null.
    const DealHandler* FindHandler(int nType) const;
    // 0 registered; -1 as Add (a null function, a type outside 1..999 or
    // one that has a resumer already).
    int AddResumer(int nType, DealResumeFunc pFunc);
    // The resumer of the type, or null.
    DealResumeFunc FindResumer(int nType) const;

    CDealRegistry(const CDealRegistry&) = delete;
    CDealRegistry& operator=(const CDealRegistry&) = delete;

private:
    CDealRegistry();
    const DealHandler* m_table[1000];
    DealResumeFunc m_resumers[1000];
};

// Registers a handler from a static object; a refused registration aborts.
class CDealRegistrar {
public:
    explicit CDealRegistrar(const DealHandler& handler);
};

// Registers a resumer from a static object; a refused registration aborts.
class CDealResumerRegistrar {
public:
    CDealResumerRegistrar(int nType, DealResumeFunc pFunc);
};

// The type of four decimal digits ("0011" is 11, not an octal literal).
constexpr int DealTypeOf(const char* szDigits)
{
    int n = 0;
    for (const char* p = szDigits; *p; ++p)
        n = n * 10 + (*p - '0');
    return n;
}

// Defines the handler function DealSS<DIGITS>, its descriptor and its
// registration. CLASS is built as CLASS(const DealHandler&, const char*
// szMsg, MQAgent*) and run.
#define DEAL_HANDLER(DIGITS, CLASS, REACTION)                                                                   \
    void DealSS##DIGITS(const char* szMsg, MQAgent* pMQAgent);                                                  \
    namespace {                                                                                                 \
    constexpr DealHandler kDealHandler{.nType = DealTypeOf(#DIGITS), .pFunc = DealSS##DIGITS,                  \
                                       .pReaction = &(REACTION)};                                               \
    const CDealRegistrar s_dealRegistrar(kDealHandler);                                                         \
    }                                                                                                           \
    void DealSS##DIGITS(const char* szMsg, MQAgent* pMQAgent)                                                   \
    {                                                                                                           \
        CLASS deal(kDealHandler, szMsg, pMQAgent);                                                              \
        deal.Run();                                                                                             \
    }                                                                                                           \
    static_assert(sizeof(#DIGITS) == 5, "DEAL_HANDLER takes the type in four digits")

// Defines the resumer ResumeSS<DIGITS> of the handler DEAL_HANDLER defined
// in the same source (its descriptor) and registers it. CLASS is built as
// for the handler and resumed (CDealFrame::RunResumed).
#define DEAL_RESUMER(DIGITS, CLASS)                                                                             \
    void ResumeSS##DIGITS(const char* szMsg, MQAgent* pMQAgent);                                                \
    namespace {                                                                                                 \
    const CDealResumerRegistrar s_dealResumerRegistrar(DealTypeOf(#DIGITS), ResumeSS##DIGITS);                  \
    }                                                                                                           \
    void ResumeSS##DIGITS(const char* szMsg, MQAgent* pMQAgent)                                                 \
    {                                                                                                           \
        CLASS deal(kDealHandler, szMsg, pMQAgent);                                                              \
        deal.RunResumed();                                                                                      \
    }                                                                                                           \
    static_assert(sizeof(#DIGITS) == 5, "DEAL_RESUMER takes the type in four digits")
