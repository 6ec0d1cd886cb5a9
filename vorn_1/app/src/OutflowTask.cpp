#include "OutflowTask.h"

COutflowRegistry& COutflowRegistry::Get()
{
    // Made at first use, so registrations from other translation units'
    // static objects never meet an unbuilt registry.
    static COutflowRegistry registry;
    return registry;
}

COutflowRegistry::COutflowRegistry()
{
    for (OutflowTaskFunc& f : m_table)
        f = nullptr;
}

int COutflowRegistry::Add(int nCode, OutflowTaskFunc pFunc)
{
    if (pFunc == nullptr || nCode < 0 || nCode > 999 || m_table[nCode] != nullptr)
        return -1;
    m_table[nCode] = pFunc;
    return 0;
}

OutflowTaskFunc COutflowRegistry::Find(int nCode) const
{
    if (nCode < 0 || nCode > 999)
        return nullptr;
    return m_table[nCode];
}
