// The shared database operations of every program, in one include: the
// system parameters and their exception, the work dates, sequence numbers and
// database helpers, the centre programs' system-log writer and the message
// record.
#pragma once

#include "Database.h"
#include "MsgRecord.h"
#include "SystemParameters.h"
#include "SyslogWriter.h"
#include "TranException.h"
#include "DayEndCommands.h"
#include "NettingOps.h"
