// Outflow: the centre's waiting-to-send task loop (see Outflow.cpp). The
// exception the centre programs raise when their database cannot be
// reached at start is CDatabaseException of ProgramStart.h.
#pragma once

#include "ProgramStart.h"
