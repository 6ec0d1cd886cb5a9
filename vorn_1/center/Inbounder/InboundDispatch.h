// The receiver's work on one received message: the record and the dispatch
// by message type, and the start of the per-type program of type 614.
//
// Dispatch (the type read as a decimal number from the three characters at
// offset 11): the types of the receiver's table run their in-process
// handler from the registry (DealRegistry.h) with the text and the
// receiver's agent; 614 starts its program; 752 is ignored; every other
// type, and a type whose handler is not linked, is traced as not handled.
// An exception of any class that escapes the message record (other than
// its CTranException, which is traced) or a handler is an unexpected error
// of that handler (DealUnexpected): the message goes to the exception queue
// and the process ends with status 1.
#pragma once

void MsgPro(const char* szMsg);

// Starts the program of the message-program table for the type, with the
// whole text as its only argument, and does not wait for it.
void DealInChildProc(const char* szQORCode, const char* szMsg);

// Whether an in-process handler type is in the receiver's table.
bool IsInProcessType(int nType);
