// CDSF_FEETRANS: a row of DSF_FEETRANS, the pairs of a fee code and a
// transaction code (business kind) that go together, with who entered and
// checked the pair, a time stamp (PDTIME, a date-time) and a remark. The rows
// are maintained outside the system.
//
// The row-class pattern of RowEntity.h with the key (FEECODE, TRANSCODE) and
// one default, PDTIME "SYSDATE"; nothing of its own.
#pragma once

#include "RowEntity.h"

class CDSF_FEETRANS : public entity::RowEntity {
public:
    zub::db::DString m_FEECODE;
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_USER_ID;
    zub::db::DString m_CHECKNO;
    zub::db::DDatetime m_PDTIME;
    zub::db::DString m_REMARK;

    ENTITY_ROW_CLASS(CDSF_FEETRANS)

    virtual CDSF_FEETRANS& setPrimaryKey(const std::string& FEECODE_, const std::string& TRANSCODE_);
};
