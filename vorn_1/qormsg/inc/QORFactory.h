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

typedef struct tagObjMapItem {
    CString strKey;
    CQORCreatorBase* pCreator;  // not owned
    tagObjMapItem* pNext;
} *P_ObjMapItem;

class CQORFactory {
public:
    // The program's only factory, made at its first use and destroyed at
    // program exit, after every static creator.
    static CQORFactory& GetQORFactory();

    // Appends an entry; -1 when pCreator is null or szKey null or empty.
    int AddObjectMap(const char* szKey, CQORCreatorBase* pCreator);
    // Removes the first entry of pCreator; -1 when there is none.
    int DelObjectMap(CQORCreatorBase* pCreator);
    // A new object from the first entry whose key equals szKey; null when
    // szKey is null or empty or no entry matches.
    CBaseQOR* CreateObject(const char* szKey);

    CQORFactory(const CQORFactory&) = delete;
    CQORFactory& operator=(const CQORFactory&) = delete;

private:
    CQORFactory();
    ~CQORFactory();

    P_ObjMapItem m_lstObjMap;
    P_ObjMapItem m_lstTail;
    CString m_strName;
};

// GetQORFactory().CreateObject(szKey).
CBaseQOR* CreateQORMsgObject(const char* szKey);
