#include "NetSums.h"

#include <utility>

namespace entity {

std::string NetSums::sumsQuery(const char* table, const std::string& whereCase) {
    return std::string(" SELECT NVL(NETWRKDATE,' ') ,NVL(BNKCODE,' ') ,NVL(TRANSCODE,' ') ,") +
           " NVL(SUM(CNUM),0.00) , NVL(SUM(CMONEY),0.00) , NVL(SUM(DNUM),0.00) , NVL(SUM(DMONEY),0.00) " +
           " FROM " + table + " WHERE " + whereCase;
}

void NetSums::readSums(const zub::db::ResultSet& rs) {
    std::string code = rs.getString(2);
    const int cCount = rs.getInt(3);
    const double cAmount = rs.getDouble(4);
    const int dCount = rs.getInt(5);
    const double dAmount = rs.getDouble(6);
    strTasCode = std::move(code);
    iCCount = cCount;
    dCAmount = cAmount;
    iDCount = dCount;
    dDAmount = dAmount;
}

} // namespace entity
