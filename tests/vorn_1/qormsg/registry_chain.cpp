// A library between the test and the message layer, as the programs link
// it (the table layer and the handlers link the message layer): the test
// reaches the factory only through it and names no message class.
#include "QORFactory.h"

CBaseQOR* CreateThroughChain(const char* szKey)
{
    return CreateQORMsgObject(szKey);
}
