#include "QOR614.h"

#include "QORTagMsg.h"

CQOR614::CQOR614(int bBuildMsg) : CQORDownloadReply(bBuildMsg)
{
    InitBody();
    m_bBuildMsg = bBuildMsg;
}

QOR_REGISTER_CLASS(CQOR614, "614");
