// CDSF_PARTBNETRESDET: a row of DSF_PARTBNETRESDET, the netting result of a
// special participant: for a netting work date, session (NETNO, an integer),
// participant (BNKCODE, its PARTNO) and transaction code, the number (CNUM,
// DNUM, integers) and amount in currency units (CMONEY, DMONEY, decimal
// numbers) of its credit and of its debit items. The rows come from outside
// the system (the batch netting's procedure).
//
// The row-class pattern of RowEntity.h with the key (NETWRKDATE, NETNO,
// BNKCODE, TRANSCODE) and no defaults, plus the per-code sums of NetSums:
// fetchDsfDCValue and fetchDsfNext.
#pragma once

#include "NetSums.h"
#include "RowEntity.h"

class CDSF_PARTBNETRESDET : public entity::RowEntity, public entity::NetSums {
public:
    zub::db::DString m_NETWRKDATE;
    zub::db::DInt m_NETNO;
    zub::db::DString m_BNKCODE;
    zub::db::DString m_TRANSCODE;
    zub::db::DInt m_CNUM;
    zub::db::DNumber m_CMONEY;
    zub::db::DInt m_DNUM;
    zub::db::DNumber m_DMONEY;

    ENTITY_ROW_CLASS(CDSF_PARTBNETRESDET)

    virtual CDSF_PARTBNETRESDET& setPrimaryKey(const std::string& NETWRKDATE_, const int& NETNO_,
                                               const std::string& BNKCODE_, const std::string& TRANSCODE_);

    // Opens the sums of NetSums::sumsQuery over DSF_PARTBNETRESDET (whereCase
    // brings the condition and the grouping) as the object's walk and reads its
    // first row into the NetSums members (openWalk): 0 read; 1 no row ("No
    // result found.", walk closed) or an error the driver calls "not found";
    // -1 any other failure, recorded. The column members are not touched.
    zub::SQLRtn_t fetchDsfDCValue(const std::string& whereCase);
    // The next sums row into the NetSums members: true read; false at the end
    // (the walk stays open until endQuery), on a failure (recorded) or with no
    // open walk.
    bool fetchDsfNext();
};
