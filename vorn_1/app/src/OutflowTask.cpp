/*
 * Keeps a process-wide table of tasks, indexed directly by code; registrars fill it and Find reads
 * it. The table stores pointers, so a registered task must live as long as the registry is used.
 */
#include "OutflowTask.h"

#include <cstdio>
#include <cstdlib>

COutflowRegistry& COutflowRegistry::Get()
{
    // Made at first use, so registrations from other translation units'
    // static objects never meet an unbuilt registry.
    static COutflowRegistry registry;
    return registry;
}

COutflowRegistry::COutflowRegistry()
{
    for (const OutflowTask*& t : m_table)
        t = nullptr;
}

int COutflowRegistry::Add(const OutflowTask& task)
{
    // The range is tested before the table is indexed, and the first registration of a code stays.
    // Slot 0 is never filled.
    if (task.pFunc == nullptr || task.nCode < 1 || task.nCode > 999 || m_table[task.nCode] != nullptr)
        return -1;
    m_table[task.nCode] = &task;
    return 0;
}

const OutflowTask* COutflowRegistry::Find(int nCode) const
{
    if (nCode < 1 || nCode > 999)
        return nullptr;
    return m_table[nCode];
}

COutflowRegistrar::COutflowRegistrar(const OutflowTask& task)
{
    if (COutflowRegistry::Get().Add(task) == 0)
        return;
    // These tests follow Add's order, so the last text is left for a code already taken.
    const char* why = task.pFunc == nullptr                 ? "no work function"
                      : task.nCode < 1 || task.nCode > 999 ? "code outside 1..999"
                                                           : "code registered twice";
    std::fprintf(stderr, "task registration refused: code %d: %s\n", task.nCode, why);
    std::abort();
}
