#include "QOR205.h"

#include "QORTagMsg.h"

CQOR205::CQOR205(int bBuildMsg) : CQORUploadMsg(bBuildMsg)
{
    InitBody();
    m_bBuildMsg = bBuildMsg;
}

QOR_REGISTER_CLASS(CQOR205, "205");
