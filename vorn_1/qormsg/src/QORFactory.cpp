#include "QORFactory.h"

#include "Trace.h"

#include <cstdlib>
#include <cstring>

CQORFactory::CQORFactory() : m_lstObjMap(nullptr), m_lstTail(nullptr)
{
    m_strName.Format("%d", rand());
    Trace2(10, "QORFactory.cpp", __LINE__, "new factory [%s]\n", (const char*)m_strName);
}

CQORFactory::~CQORFactory()
{
    Trace2(10, "QORFactory.cpp", __LINE__, "factory [%s] delete\n", (const char*)m_strName);
    while (m_lstObjMap != nullptr) {
        P_ObjMapItem pNext = m_lstObjMap->pNext;
        delete m_lstObjMap;
        m_lstObjMap = pNext;
    }
}

CQORFactory& CQORFactory::GetQORFactory()
{
    // Made during the first creator's construction, so it is destroyed after
    // every static creator (reverse order of completed construction).
    static CQORFactory factory;
    return factory;
}

int CQORFactory::AddObjectMap(const char* szKey, CQORCreatorBase* pCreator)
{
    if (pCreator == nullptr || szKey == nullptr || *szKey == '\0')
        return -1;
    P_ObjMapItem pItem = new tagObjMapItem;
    pItem->strKey = szKey;
    pItem->pCreator = pCreator;
    pItem->pNext = nullptr;
    if (m_lstTail == nullptr)
        m_lstObjMap = pItem;
    else
        m_lstTail->pNext = pItem;
    m_lstTail = pItem;
    Trace2(10, "QORFactory.cpp", __LINE__, "Add QOR%s into factory [%s] \n", szKey,
           (const char*)m_strName);
    return 0;
}

int CQORFactory::DelObjectMap(CQORCreatorBase* pCreator)
{
    P_ObjMapItem pPrev = nullptr;
    for (P_ObjMapItem p = m_lstObjMap; p != nullptr; pPrev = p, p = p->pNext) {
        if (p->pCreator != pCreator)
            continue;
        Trace2(10, "QORFactory.cpp", __LINE__, "remove QOR%s from factory [%s] delete\n",
               (const char*)p->strKey, (const char*)m_strName);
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

CBaseQOR* CQORFactory::CreateObject(const char* szKey)
{
    if (szKey == nullptr || *szKey == '\0')
        return nullptr;
    for (P_ObjMapItem p = m_lstObjMap; p != nullptr; p = p->pNext)
        if (strcmp(p->strKey, szKey) == 0)
            return p->pCreator->Create();
    return nullptr;
}

CBaseQOR* CreateQORMsgObject(const char* szKey)
{
    return CQORFactory::GetQORFactory().CreateObject(szKey);
}

CQORCreatorBase::CQORCreatorBase(const char* szKey)
{
    CQORFactory::GetQORFactory().AddObjectMap(szKey, this);
}

CQORCreatorBase::~CQORCreatorBase()
{
    CQORFactory::GetQORFactory().DelObjectMap(this);
}
