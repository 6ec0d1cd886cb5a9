#include "QOR514.h"

#include "QORTagMsg.h"

CQOR514::CQOR514(int bBuildMsg) : CQORDownloadReply(bBuildMsg)
{
    InitBody();
    m_bBuildMsg = bBuildMsg;
}

QOR_REGISTER_CLASS(CQOR514, "514");
