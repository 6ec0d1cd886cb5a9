// CBNKINFO: a row of BNKINFO, the banks the centre knows (number, name,
// connection kind, states, queues, authentication data, login password). The
// row-class pattern of RowEntity.h with the key BNKNO and three defaults:
// JOINDSFSYS "'0'", MACTYPE "'1'" and PASSWD the default bank password as an
// SQL string literal. The rows are maintained outside the system; the
// programs write only the columns they change (updateByPK with a column
// list: the password and the login state, the login state alone; an
// UPDATE of COMMSTATUS alone), so a person's edit of any other column
// since the row was read stays.
//
// PASSWD is a secret: the data-access layer masks what is bound to or
// written for it in its statement trace, and nothing here logs it.
#pragma once

#include "RowEntity.h"

class CBNKINFO : public entity::RowEntity {
public:
    zub::db::DString m_BNKNO;
    zub::db::DString m_MANGBNKNO;
    zub::db::DString m_EXCHGNO;
    zub::db::DString m_BNKNAME;
    zub::db::DString m_BNKTYPE;
    zub::db::DString m_PASSWD;
    zub::db::DString m_QUENAME;
    zub::db::DString m_FILEQUENQME;
    zub::db::DString m_PBNKACCTNO;
    zub::db::DString m_PACCTNO;
    zub::db::DString m_PBNKNAME;
    zub::db::DString m_TMPACCTNO;
    zub::db::DString m_BNKADDR;
    zub::db::DString m_TPERSON;
    zub::db::DString m_TELNO;
    zub::db::DString m_LOGINSTATUS;
    zub::db::DString m_BNKSTATUS;
    zub::db::DString m_COMMSTATUS;
    zub::db::DString m_ZIPCODE;
    zub::db::DString m_EMAILADDR;
    zub::db::DString m_NOTE;
    zub::db::DInt m_MAININDEX;
    zub::db::DInt m_BACKUPINDEX;
    zub::db::DString m_JOINDSFSYS;
    zub::db::DString m_MACTYPE;
    zub::db::DString m_PUBKEYCERT;
    zub::db::DString m_USERCODE;
    zub::db::DString m_CHECKCODE;
    zub::db::DDatetime m_PDTIME;

    ENTITY_ROW_CLASS(CBNKINFO)

    virtual CBNKINFO& setPrimaryKey(const std::string& BNKNO_);
};

// The default bank password, a setting: the environment variable
// QORS_DEFAULT_BNKPASSWD when it is set, else the built-in "12345678".
std::string defaultBankPassword();
