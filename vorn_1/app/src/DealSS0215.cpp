// The account upload 215 (answered by 315): accounts of up to 35 bytes with their declared kind.
#include "AccountUpload.h"
#include "DealRegistry.h"
#include "QOR215.h"
#include "QOR315.h"

namespace {

using namespace upload;

// The checks of a detail, in order; the first that fails decides.
const UploadCheck kChecks[] = {CHK_KIND_MATCH, CHK_INDUSTRY, CHK_PERSONAL_FT, CHK_CORPORATE_FT,
                                   CHK_CLS_DIGITS, CHK_BANK_DIGITS, CHK_OWN_BANK};

const UploadKind kKind = {"215", "315", "DealSS0215.cpp", true, kChecks, std::size(kChecks)};

class CDeal0215 : public CUploadDeal<CQOR215, SDetail215USE, CQOR315> {
public:
    CDeal0215(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CUploadDeal(kKind, handler, szMsg, pMQAgent)
    {
    }
};

} // namespace

DEAL_HANDLER(0215, CDeal0215, kReactService205);
