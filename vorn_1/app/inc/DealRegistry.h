// CDealRegistry: the in-process message handlers a program links, by
// message type.
//
// A handler is a free function DealSS + the type in four digits, taking the
// whole message text and the receiver's MQ agent; it handles one message
// completely, catching its own failures. Each handler's source registers
// it once, before main, with
//     DEALSS_REGISTER(1, DealSS0001);
// so the receiver runs exactly the handlers that are linked (the library
// that holds them is linked whole). Which types the receiver hands to an
// in-process handler at all is the receiver's own table; a type whose
// handler is not linked is treated like a type the receiver does not
// handle.
//
// The registry is filled before main and not changed afterwards; a second
// registration of a type is refused (the first stays).
#pragma once

class MQAgent;

typedef void (*DealSSFunc)(const char* szMsg, MQAgent* pMQAgent);

class CDealRegistry {
public:
    static CDealRegistry& Get();

    // 0 registered; -1 for a null function, a type outside 0..999 or a type
    // already registered.
    int Add(int nType, DealSSFunc pFunc);
    // The handler of the type, or null.
    DealSSFunc Find(int nType) const;

    CDealRegistry(const CDealRegistry&) = delete;
    CDealRegistry& operator=(const CDealRegistry&) = delete;

private:
    CDealRegistry();
    DealSSFunc m_table[1000];
};

// Registers a handler from a static object.
class CDealRegistrar {
public:
    CDealRegistrar(int nType, DealSSFunc pFunc) { CDealRegistry::Get().Add(nType, pFunc); }
};

#define DEALSS_REGISTER(TYPE, FUNC) static CDealRegistrar s_dealRegistrar_##FUNC((TYPE), (FUNC))
