// CAUTOREPLY_SET: a row of AUTOREPLY_SET, the automatic replies: for each
// message type whether the centre answers in the receiving bank's place
// (REPLYFLAG exactly "Y") and with which return code and text. The
// row-class pattern of RowEntity.h with the key TRANSCODE and no defaults;
// the rows are maintained outside the system, which only reads them.
#pragma once

#include "RowEntity.h"

class CAUTOREPLY_SET : public entity::RowEntity {
public:
    zub::db::DString m_TRANSCODE;
    zub::db::DString m_REPLYFLAG;
    zub::db::DString m_RETURNCODE;
    zub::db::DString m_RETURNINFO;

    ENTITY_ROW_CLASS(CAUTOREPLY_SET)

    virtual CAUTOREPLY_SET& setPrimaryKey(const std::string& TRANSCODE_);
};
