#include "vorn2/QORFactory.h"

#include "vorn2/Trace.h"

namespace vorn2 {

namespace {

void FactoryTrace(const char* szFmt, const char* a, const char* b)
{
    Trace(10, szFmt, a, b);
}

} // namespace

CQORFactory::CQORFactory() : QORRegistry(FactoryTrace)
{
}

CQORFactory& CQORFactory::GetQORFactory()
{
    // Made during the first creator's construction, so it outlives every
    // static creator.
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

} // namespace vorn2
