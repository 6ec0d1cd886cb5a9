// CSYSPARM: a row of SYSPARM, the system parameters (one row per three-digit
// code, the value held as text). The row-class pattern of RowEntity.h with the
// key CODE and no defaults; the parameter functions are in SystemParameters.h.
#pragma once

#include "RowEntity.h"

class CSYSPARM : public entity::RowEntity {
public:
    zub::db::DString m_CODE;
    zub::db::DString m_NAME;
    zub::db::DString m_PARMVALUE;
    zub::db::DString m_UPDATEDBY;
    zub::db::DDatetime m_UPDATEDATE;
    zub::db::DString m_REMARK;
    zub::db::DString m_MODIFYFLAG;

    ENTITY_ROW_CLASS(CSYSPARM)

    virtual CSYSPARM& setPrimaryKey(const std::string& code);
};
