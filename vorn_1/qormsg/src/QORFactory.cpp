#include "QORFactory.h"

#include "Trace.h"


namespace {

void FactoryTrace(const char* szFmt, const char* a, const char* b)
{
    Trace2(10, "QORFactory.cpp", __LINE__, szFmt, a, b);
}

} // namespace

CQORFactory::CQORFactory() : QORRegistry(FactoryTrace)
{
}

CQORFactory& CQORFactory::GetQORFactory()
{
    // Made during the first creator's construction, so it is destroyed after
    // every static creator (reverse order of completed construction).
    static CQORFactory factory;
    return factory;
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
