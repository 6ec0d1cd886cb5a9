// The second tree's message factory: its own registry (QORRegistry.h) of the
// second tree's message classes, which register themselves from static
// creator objects before main. A type of the first tree is unknown here and
// the other way round.
#pragma once

#include "cstring.h"
// Angle brackets: the first tree's registry template.
#include <QORRegistry.h>

namespace vorn2 {

class CBaseQOR;

class CQORCreatorBase {
public:
    explicit CQORCreatorBase(const char* szKey);
    virtual ~CQORCreatorBase();
    CQORCreatorBase(const CQORCreatorBase&) = delete;
    CQORCreatorBase& operator=(const CQORCreatorBase&) = delete;

    virtual CBaseQOR* Create() = 0;
};

class CQORFactory : public QORRegistry<CBaseQOR, CQORCreatorBase> {
public:
    static CQORFactory& GetQORFactory();

private:
    CQORFactory();
    ~CQORFactory() = default;
};

CBaseQOR* CreateQORMsgObject(const char* szKey);

// Registers class C under the type szType: one static creator.
#define QOR2_REGISTER_CLASS(C, szType)                                                             \
    class C##creator : public ::vorn2::CQORCreatorBase {                                           \
    public:                                                                                        \
        C##creator() : ::vorn2::CQORCreatorBase(szType) {}                                         \
        ::vorn2::CBaseQOR* Create() override { return new C; }                                     \
    };                                                                                             \
    static C##creator s_##C##creator;

} // namespace vorn2
