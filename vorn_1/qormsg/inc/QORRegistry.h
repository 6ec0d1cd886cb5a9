// QORRegistry: the registry behind a message factory, shared by both trees'
// factories (each tree has its own registry of its own message classes).
//
// Entries are {key, creator, next} in registration order; a key may appear
// twice and a lookup finds the first. The registry owns its entries, not the
// creators (static objects of the message classes). Every making, end,
// registration and removal is traced at level 10 through the tree's trace
// function, with the texts both trees use.
#pragma once

#include "cstring.h"

#include <cstdlib>
#include <cstring>

template <class TBase, class TCreator> class QORRegistry {
public:
    // Writes one level-10 line: a format with one or two %s.
    typedef void (*TraceFn)(const char* szFmt, const char* a, const char* b);

    struct Item {
        CString strKey;
        TCreator* pCreator;  // not owned
        Item* pNext;
    };

    explicit QORRegistry(TraceFn trace) : m_lstObjMap(nullptr), m_lstTail(nullptr), m_trace(trace)
    {
        m_strName.Format("%d", rand());
        m_trace("new factory [%s]\n", m_strName, nullptr);
    }
    ~QORRegistry()
    {
        m_trace("factory [%s] delete\n", m_strName, nullptr);
        while (m_lstObjMap != nullptr) {
            Item* pNext = m_lstObjMap->pNext;
            delete m_lstObjMap;
            m_lstObjMap = pNext;
        }
    }
    QORRegistry(const QORRegistry&) = delete;
    QORRegistry& operator=(const QORRegistry&) = delete;

    // Appends an entry; -1 when pCreator is null or szKey null or empty.
    int AddObjectMap(const char* szKey, TCreator* pCreator)
    {
        if (pCreator == nullptr || szKey == nullptr || *szKey == '\0')
            return -1;
        Item* pItem = new Item{CString(szKey), pCreator, nullptr};
        if (m_lstTail == nullptr)
            m_lstObjMap = pItem;
        else
            m_lstTail->pNext = pItem;
        m_lstTail = pItem;
        m_trace("Add QOR%s into factory [%s] \n", szKey, m_strName);
        return 0;
    }
    // Removes the first entry of pCreator; -1 when there is none.
    int DelObjectMap(TCreator* pCreator)
    {
        Item* pPrev = nullptr;
        for (Item* p = m_lstObjMap; p != nullptr; pPrev = p, p = p->pNext) {
            if (p->pCreator != pCreator)
                continue;
            m_trace("remove QOR%s from factory [%s] delete\n", p->strKey, m_strName);
            if (pPrev == nullptr)
                m_lstObjMap = p->pNext;
            else
                pPrev->pNext = p->pNext;
            if (m_lstTail == p)
                m_lstTail = pPrev;
            delete p;
            return 0;
        }
        return -1;
    }
    // A new object from the first entry whose key equals szKey exactly; null
    // when szKey is null or empty or no entry matches.
    TBase* CreateObject(const char* szKey)
    {
        if (szKey == nullptr || *szKey == '\0')
            return nullptr;
        for (Item* p = m_lstObjMap; p != nullptr; p = p->pNext)
            if (strcmp(p->strKey, szKey) == 0)
                return p->pCreator->Create();
        return nullptr;
    }

private:
    Item* m_lstObjMap;
    Item* m_lstTail;
    CString m_strName;
    TraceFn m_trace;
};
