// CDSF_CORPBLACK: a row of DSF_CORPBLACK, the blacklist of corporations: a
// corporation whose code has a row may not do the business, whatever its name
// and remark hold. The rows are maintained outside the system.
//
// The row-class pattern of RowEntity.h with the key CORPCODE and no defaults;
// nothing of its own.
#pragma once

#include "RowEntity.h"

class CDSF_CORPBLACK : public entity::RowEntity {
public:
    zub::db::DString m_CORPCODE;
    zub::db::DString m_CORPNAME;
    zub::db::DString m_REMARK;

    ENTITY_ROW_CLASS(CDSF_CORPBLACK)

    virtual CDSF_CORPBLACK& setPrimaryKey(const std::string& CORPCODE_);
};
