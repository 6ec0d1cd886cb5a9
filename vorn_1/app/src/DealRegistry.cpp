#include "DealRegistry.h"

CDealRegistry& CDealRegistry::Get()
{
    // Made at first use, so registrations from other translation units'
    // static objects never meet an unbuilt registry.
    static CDealRegistry registry;
    return registry;
}

CDealRegistry::CDealRegistry()
{
    for (DealSSFunc& f : m_table)
        f = nullptr;
}

int CDealRegistry::Add(int nType, DealSSFunc pFunc)
{
    if (pFunc == nullptr || nType < 0 || nType > 999 || m_table[nType] != nullptr)
        return -1;
    m_table[nType] = pFunc;
    return 0;
}

DealSSFunc CDealRegistry::Find(int nType) const
{
    if (nType < 0 || nType > 999)
        return nullptr;
    return m_table[nType];
}
