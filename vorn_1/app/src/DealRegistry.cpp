#include "DealRegistry.h"

#include <cstdio>
#include <cstdlib>

CString DealHandler::Type() const
{
    CString s;
    s.Format("%03d", nType);
    return s;
}

CString DealHandler::Name() const
{
    CString s;
    s.Format("DealSS%04d", nType);
    return s;
}

CString DealHandler::Source() const
{
    CString s;
    s.Format("SS%04d", nType);
    return s;
}

CDealRegistry& CDealRegistry::Get()
{
    // Made at first use, so registrations from other translation units'
    // static objects never meet an unbuilt registry.
    static CDealRegistry registry;
    return registry;
}

CDealRegistry::CDealRegistry()
{
    for (const DealHandler*& h : m_table)
        h = nullptr;
    for (DealResumeFunc& f : m_resumers)
        f = nullptr;
}

int CDealRegistry::AddResumer(int nType, DealResumeFunc pFunc)
{
    if (pFunc == nullptr || nType < 1 || nType > 999 || m_resumers[nType] != nullptr)
        return -1;
    m_resumers[nType] = pFunc;
    return 0;
}

DealResumeFunc CDealRegistry::FindResumer(int nType) const
{
    if (nType < 1 || nType > 999)
        return nullptr;
    return m_resumers[nType];
}

CDealResumerRegistrar::CDealResumerRegistrar(int nType, DealResumeFunc pFunc)
{
    if (CDealRegistry::Get().AddResumer(nType, pFunc) == 0)
        return;
    std::fprintf(stderr, "handler registration refused: resumer of type %d\n", nType);
    std::abort();
}

int CDealRegistry::Add(const DealHandler& handler)
{
    const int nType = handler.nType;
    if (handler.pFunc == nullptr || handler.pReaction == nullptr || nType < 1 || nType > 999 ||
        m_table[nType] != nullptr)
        return -1;
    m_table[nType] = &handler;
    return 0;
}

DealSSFunc CDealRegistry::Find(int nType) const
{
    const DealHandler* h = FindHandler(nType);
    return h ? h->pFunc : nullptr;
}

const DealHandler* CDealRegistry::FindHandler(int nType) const
{
    if (nType < 1 || nType > 999)
        return nullptr;
    return m_table[nType];
}

CDealRegistrar::CDealRegistrar(const DealHandler& handler)
{
    if (CDealRegistry::Get().Add(handler) == 0)
        return;
    const char* why = handler.pFunc == nullptr        ? "no handler function"
                      : handler.pReaction == nullptr  ? "no reaction row"
                      : handler.nType < 1 || handler.nType > 999 ? "type outside 1..999"
                                                      : "type registered twice";
    std::fprintf(stderr, "handler registration refused: type %d: %s\n", handler.nType, why);
    std::abort();
}
