// The receiver's process-wide objects, made before main and destroyed at
// exit: the reader of the shared configuration memory (attached once for
// the whole run), the one MQ agent through which the loop receives and the
// handlers send, and the local date on which the process started.
#pragma once

class MQAgent;
class SysRefDataSvr;

extern SysRefDataSvr srd;
extern MQAgent g_MQAgent;
extern char g_szStartDay[9];
