/*
 * Defines the globals main and the self-quit check share.
 */
#include "InboundGlobals.h"

#include "MQAgent.h"
#include "SysRefDataSvr.h"

// Constructed before g_MQAgent, destroyed after it.
SysRefDataSvr srd(false, 0);
MQAgent g_MQAgent;
char g_szStartDay[9];
