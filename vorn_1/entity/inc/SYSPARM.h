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

    // The value alone, all that a reader or a writer of a parameter uses:
    // the other columns are a person's (the name, the remark), so they can
    // neither fail its read nor be rewritten by it.
    inline static const entity::Columns kValue{"PARMVALUE"};

    virtual CSYSPARM& setPrimaryKey(const std::string& code);
};
