// CDSF_PARTINFO: a row of DSF_PARTINFO, the special participants: institutions
// that are no banks but exchange messages with the centre in a bank's place.
// STATUS exactly "00" means in effect, LOGINSTATUS exactly "00" logged in. The
// first tree sends to RTRANSQUENAME (ordinary messages) and RTRANSFILEQUENAME
// (messages with a file), the second tree to QUENAME and FILEQUENAME. MACTYPE,
// MAININDEX and BACKUPINDEX are integers here; INPUTTIME, CHECKTIME and PDTIME
// date-times. The row-class pattern of RowEntity.h with the key PARTNO and no
// defaults. The rows are maintained outside the system, which reads them by
// key or walks a condition.
//
// LOGINPWD is a secret: the data-access layer masks what is bound to or
// written for it in its statement trace, and nothing here logs it.
#pragma once

#include "RowEntity.h"

class CDSF_PARTINFO : public entity::RowEntity {
public:
    zub::db::DString m_PARTNO;
    zub::db::DString m_PARTNAME;
    zub::db::DString m_PARTTYPE;
    zub::db::DString m_CORPCODE;
    zub::db::DString m_LOGINPWD;
    zub::db::DString m_TELPERSON;
    zub::db::DString m_TELNO;
    zub::db::DString m_TELADDRESS;
    zub::db::DString m_ZIPCODE;
    zub::db::DString m_NOTE;
    zub::db::DString m_STATUS;
    zub::db::DString m_LOGINSTATUS;
    zub::db::DString m_COMMSTATUS;
    zub::db::DString m_QUENAME;
    zub::db::DString m_FILEQUENAME;
    zub::db::DString m_RTRANSQUENAME;
    zub::db::DString m_RTRANSFILEQUENAME;
    zub::db::DInt m_MACTYPE;
    zub::db::DInt m_MAININDEX;
    zub::db::DInt m_BACKUPINDEX;
    zub::db::DString m_PUBKEYCERT;
    zub::db::DString m_INPUTER;
    zub::db::DDatetime m_INPUTTIME;
    zub::db::DString m_CHECKER;
    zub::db::DDatetime m_CHECKTIME;
    zub::db::DDatetime m_PDTIME;

    ENTITY_ROW_CLASS(CDSF_PARTINFO)

    virtual CDSF_PARTINFO& setPrimaryKey(const std::string& PARTNO_);
};
