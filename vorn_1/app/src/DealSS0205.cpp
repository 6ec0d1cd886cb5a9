// The account upload 205 (answered by 305): accounts of up to 32 bytes, no free-trade-zone account.
#include "AccountUpload.h"
#include "DealRegistry.h"
#include "QOR205.h"
#include "QOR305.h"

namespace {

using namespace upload;

// The checks of a detail, in order; the first that fails decides.
const UploadCheck kChecks[] = {CHK_INDUSTRY, CHK_NO_FREE_TRADE, CHK_CLS_DIGITS, CHK_BANK_DIGITS, CHK_OWN_BANK};

const UploadKind kKind = {"205", "305", "DealSS0205.cpp", false, kChecks, std::size(kChecks)};

class CDeal0205 : public CUploadDeal<CQOR205, SDetail205USE, CQOR305> {
public:
    CDeal0205(const DealHandler& handler, const char* szMsg, MQAgent* pMQAgent)
        : CUploadDeal(kKind, handler, szMsg, pMQAgent)
    {
    }
};

} // namespace

DEAL_HANDLER(0205, CDeal0205, kReactService205);
