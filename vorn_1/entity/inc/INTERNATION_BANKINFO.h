// CINTERNATION_BANKINFO: a row of INTERNATION_BANKINFO, the cross-border
// banks: a clearing bank counts as one when its number has a row. BANKNAME
// and the spare BEIYONG are read by nothing. The rows are maintained outside
// the system.
//
// The row-class pattern of RowEntity.h with the key BANKNO and no defaults;
// nothing of its own.
#pragma once

#include "RowEntity.h"

class CINTERNATION_BANKINFO : public entity::RowEntity {
public:
    zub::db::DString m_BANKNO;
    zub::db::DString m_BANKNAME;
    zub::db::DString m_BEIYONG;

    ENTITY_ROW_CLASS(CINTERNATION_BANKINFO)

    virtual CINTERNATION_BANKINFO& setPrimaryKey(const std::string& BANKNO_);
};
