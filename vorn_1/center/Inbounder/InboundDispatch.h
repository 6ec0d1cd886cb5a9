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
// and the process ends with status 1 -- unless a loss cut the handling off,
// which EndHandling then ends.
//
// A message's handling ends with EndHandling: the unit of work it left is
// committed there (as the loop's commit before the next wait would). A
// handling that a loss cut off (outbox::Cut: the connection counted a loss
// since it began, but one a step rode out by making it again once the
// database answered; that commit failing with a loss included) was not
// done, whatever its handler made of the failure it met: it keeps nothing
// it did after the loss (rolled back here; the connection refused its
// statements from the loss on). When it had committed its rows it is owed
// and is left for a resume, which the receiver makes before its next
// message (outbox::OwnLeft). Without rows, when a message of it left or a
// commit of it was made after the message's record (outbox::
// SomethingStands), it is over: traced, and the receiver goes on. Only
// when nothing of it stands does its text go to the exception queue whole
// and the process end with status 1, before any further message meets the
// lost connection. No failure of it is logged either way. A handling that
// rode a loss out committed: it is done. (A COMMIT whose answer was lost
// is no loss when the database says it was made.)
#pragma once

#include "cstring.h"

void MsgPro(const char* szMsg);

// A text refused as badly formed before any handler reads it (here, or by
// the receiver at receive), as a handler refuses one: the notice 209 to the
// sender its header names (CBaseQOR::ReadHeader), and the system-log row of
// the refusal (code "1501", the type -- the three bytes at offset 11 -- as
// process name), committed. The trace names the text. Nothing of the text
// is recorded or handled.
void RefuseBadlyFormed(const char* szMsg, const CString& strWhy);

void EndHandling(const char* szMsg);

// Finishes what receivers of the same queue that are gone left in the
// outbox (Outbox.h), taking it over first: every staged message put again
// as it was (same text, message id and serial number) and recorded -- one
// refused again becomes a send whose put failed -- then every handling
// resumed by its type's resumer and ended as a handling is (EndHandling,
// then the handling's row deleted). A type without a resumer is traced and
// its handling dropped. 0 when nothing is left; 1 when rows of a receiver
// whose session is alive were left to it (to be looked at again later); -1
// when the rows could not be read or taken over (tried again later).
//
// A resume cut off anywhere takes the loss road a handling takes, and
// never ends the receiver by an exception nothing catches. Whatever the
// take-over or a put again meets -- an exception of any class of the
// system (its record's parameter read raises the family's CTranException)
// -- is traced and rolled back: what was not marked out stays owed, and a
// message put before its mark was made durable is put again by the next
// try, byte for byte. A try that a loss cut off (the server ended the
// session) is made again at once, on a new session, as a handling cut off
// is finished before the next message; one that fails again, or without a
// loss, is -1. What escapes a resumer is as what escapes a handler: cut off
// by a loss, the handling stays owed and is finished before the next
// message; otherwise it is the handler's unexpected error (DealUnexpected).
int FinishLeftHandlings();

// Starts the program of the message-program table for the type, with the
// whole text as its only argument, and does not wait for it.
void DealInChildProc(const char* szQORCode, const char* szMsg);

// Whether an in-process handler type is in the receiver's table.
bool IsInProcessType(int nType);
