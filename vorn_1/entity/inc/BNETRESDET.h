// CBNETRESDET: a row of BNETRESDET, the netting result of one bank per
// work date, session and transaction code: the credit side (CNUM, CMONEY:
// the bank receives) and the debit side (DNUM, DMONEY: the bank pays),
// amounts in yuan. Filled by the database's per-bank netting; the programs
// only read it.
//
// The row-class pattern of RowEntity.h with the key (NETWRKDATE, NETNO,
// BNKCODE, TRANSCODE) and no defaults, and the per-code sums of NetSums.h in
// two forms.
// Both sums statements select, from the plain table BNETRESDET, NETWRKDATE,
// BNKCODE, TRANSCODE (null read as one blank) and the sums of CNUM, CMONEY,
// DNUM, DMONEY (a null sum read as 0), with no ordering:
// - fetchDsfDCValue(whereCase): whereCase (which must end with "GROUP BY
//   NETWRKDATE, BNKCODE, TRANSCODE") is appended to " FROM BNETRESDET WHERE
//   "; 0 first sums row in the NetSums members and the statement kept open; 1 no row ("No result found.", released) or
//   a "not found" error; -1 failure (recorded). fetchDsfNext checks the
//   connection first, as fetchNext does (what the check raises reaches the
//   caller), then loads the next sums row into the same members: false at
//   the end (statement kept), on failure or with nothing open.
// - findByTransCode(date, bank): date and bank bound; 0 opened (no row
//   read), 1 a "not found" error, -1 failure; nothing recorded.
//   fetchByTransCode hands each sums row out in its arguments: 0 read, 1 no
//   further row or nothing open (arguments unchanged), -1 failure.
// The sums members are set only by a sums row; cleanAll leaves them alone.
#pragma once

#include "NetSums.h"
#include "RowEntity.h"

class CBNETRESDET : public entity::RowEntity, public entity::NetSums {
public:
    zub::db::DString m_NETWRKDATE;
    zub::db::DInt m_NETNO;
    zub::db::DString m_BNKCODE;
    zub::db::DString m_TRANSCODE;
    zub::db::DInt m_CNUM;
    zub::db::DNumber m_CMONEY;
    zub::db::DInt m_DNUM;
    zub::db::DNumber m_DMONEY;

    ENTITY_ROW_CLASS(CBNETRESDET)

    virtual CBNETRESDET& setPrimaryKey(const std::string& NETWRKDATE_, const int& NETNO_,
                                       const std::string& BNKCODE_, const std::string& TRANSCODE_);

    zub::SQLRtn_t fetchDsfDCValue(const std::string& whereCase);
    bool fetchDsfNext();
    zub::SQLRtn_t findByTransCode(const std::string& strSettleDate, const char* strBankNo);
    zub::SQLRtn_t fetchByTransCode(std::string& strTransCode, int& nCCount, double& dCAmount_,
                                   int& nDCount, double& dDAmount_);
};
