// CQORFactory: turns a three-digit message type into a new message object of
// the class that handles it.
//
// Each message class registers one creator under its type while the program
// starts, before main (a static CQORCreatorBase-derived object; see
// QOR_REGISTER_CLASS in QORTagMsg.h); nothing else lists the types, so a
// program understands exactly the types whose classes it links. Lookup is an
// exact comparison with the type as it stands in the header ("001"; "1" or
// "001 " are not found). The registry is complete before main and does not
// change while the program runs; at exit each creator removes its own entry.
// Trace lines at level 10 mark the factory's making and end and every
// registration and removal.
#pragma once

#include "QORRegistry.h"
#include "cstring.h"

class CBaseQOR;

class CQORCreatorBase {
public:
    // Registers this creator under szKey in the program's factory.
    explicit CQORCreatorBase(const char* szKey);
    // Removes it again.
    ~CQORCreatorBase();
    CQORCreatorBase(const CQORCreatorBase&) = delete;
    CQORCreatorBase& operator=(const CQORCreatorBase&) = delete;

    // A new object of the creator's class; the caller owns it.
    virtual CBaseQOR* Create() = 0;
};

// The program's registry of the first tree's message classes (QORRegistry.h).
class CQORFactory : public QORRegistry<CBaseQOR, CQORCreatorBase> {
public:
    // The program's only factory, made at its first use and destroyed at
    // program exit, after every static creator.
    static CQORFactory& GetQORFactory();

private:
    CQORFactory();
    ~CQORFactory() = default;
};

// GetQORFactory().CreateObject(szKey).
CBaseQOR* CreateQORMsgObject(const char* szKey);
