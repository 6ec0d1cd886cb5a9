// CBNKTRANS: a row of BNKTRANS, the banks' business privileges: one row per
// bank and three-digit message type. AVAILTAG exactly "0" lets the bank both
// send and receive messages of that type; any other text, and a missing row,
// refuse it. The row-class pattern of RowEntity.h with the key (BNKNO,
// TRANSCODE) and no defaults. The rows are maintained outside the system; the
// programs only look them up by key.
#pragma once

#include "RowEntity.h"

class CBNKTRANS : public entity::RowEntity {
public:
    zub::db::DString m_BNKNO;
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_AVAILTAG;

    ENTITY_ROW_CLASS(CBNKTRANS)

    virtual CBNKTRANS& setPrimaryKey(const std::string& BNKNO_, const std::string& TRANSCODE_);
};
