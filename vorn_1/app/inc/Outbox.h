// The receiver's outbox (table MSG_OUTBOX): what a handling that commits its
// business before it answers is about to send, committed in the database
// with the state change the message announces, so that a kill anywhere in
// the handling leaves the next receiver of the same queue enough to finish
// it, and no bank is told of a change the database then undoes.
//
// A handling's life, all on the process-wide connection and the receiver's
// MQ connection:
//   1. The receiver names its queue once (SetReceiver: from then on it
//      hears of every end of a unit of work of the connection) and each
//      received text before its handler runs (BeginHandling; memory only).
//   2. The handler, in the unit of work that holds its business row, opens
//      the handling (CommitOpening): the handling's row (item 0, the
//      received text) is written with the business row, and the two are
//      kept -- they count as committed (a later rollback undoes only what
//      follows), and become durable with the unit's commit.
//   3. From then on every send over the receiver's agent (CMQCommu) stages
//      its message first: its row (its text with its identifiers already
//      drawn, its queue and MQ message id) is written in the same unit of
//      work and kept with whatever the handler did before it -- the
//      answer's update of the business row, say -- and the message is put
//      into the receiver's MQ unit of work (PutMsgInUnit), where nobody
//      sees it. Whichever commit of the connection comes next (the message
//      record's, the handler's own, the end of the handling) makes the
//      rows durable; only then is the MQ unit committed and the messages
//      leave. A rollback commits what was kept and undoes the rest, so what
//      a message announces is durable before anyone hears it; a unit of
//      work that is lost takes its messages back out of the MQ unit with
//      it. So one commit of each kind carries the business and every
//      message sent before it, as a handling without an outbox would cost.
//      A message with a file leaves with its own MQ commit, after a commit
//      of its row.
//   4. A message's row stays until its handling's rows go: the rows of a
//      handling are the sends it has committed, and nothing else counts
//      them. The row of a message that is out is marked so (PUTFAILED
//      "0") in the next unit of work that writes (the next message's of
//      this handling, or the next handling's), never in a commit of its
//      own; a row left unmarked is only put again by a resume, byte for
//      byte. A put that fails marks its row (PUTFAILED "1"), committed
//      before the handler's failure road begins: that send is committed
//      but never left.
//   5. When the handler returns the handling ends (EndHandling): its rows
//      go with the next unit of work that writes, or when the receiver
//      finds its queue empty (FlushDeletes). A failure road that writes its
//      system-log row ends the handling in that row's unit of work
//      (EndInThisUnit), and a message bound for the exception queue takes
//      back what it had not sent and ends it at once (DropHandling).
//   6. A loss cuts the handling off (Cut): a unit of work lost with the
//      connection takes back the messages staged in it, a message with a
//      file included (it is put only after its row's commit succeeded), and
//      nothing more of the handling is sent, and no failure road of it is
//      followed or logged. From the loss on no statement of it reaches the
//      database: the connection's statement gate (SetReceiver) refuses
//      them as a lost connection, whatever the handler still tries (an
//      update on a new session, a commit), until the handling is over or a
//      step rode the loss out; a rollback is never refused. A COMMIT whose
//      answer the loss took is no loss by itself: the data-access layer
//      reads from the database whether it was made, and a made one is a
//      commit like any other (the handling goes on, on a new session).
//      What it had committed is owed: its rows stay and it is finished once
//      by a resume, this receiver's as left work once it is connected
//      again, or another receiver's that took it over first. Any loss the
//      connection counts during a handling cuts it off, wherever its
//      handler met it, but one a step rode out between units of work. A
//      handling cut off with no rows of its own goes to the exception
//      queue, whole, only when nothing of it stands (SomethingStands): no
//      message of it left on an MQ commit of its own, and no commit of it
//      was made after the received message's record; one with anything
//      standing is over (nothing to resume, nothing to park). A committed
//      message whose MQ commit and put again both failed leaves its
//      handling's rows the same way, to be put again by the resume.
// Every row names the receiver that owns it (OWNERNO: a number drawn once
// per run), and a receiver holds the guard of its number (a session lock of
// its database connection, entity::WorkGuard "OUTBOX|<number>") for as long
// as it lives: a receiver killed, or whose session the server ended, holds
// it no more. So what is left is told apart from a live sibling's work by
// the database itself. A receiver of the queue takes over the rows of
// every other receiver whose guard it can take (TakeOverLeft: the rows
// become its own under that guard, so two never take one handling), and
// never those of a live one; a receiver whose guard went with a lost
// session takes it again, and one that finds its open handling taken over
// meanwhile ends at once, leaving it to the other.
//
// What it took over it finishes before it takes a message: each message's
// row not marked out is put again as it is (PutLeft: the same text,
// message id and serial number; a bank that got it already gets a repeat
// it can tell) and marked out on a commit of its own at once, its row kept;
// only then is it recorded, and what fails from there on (a mark, the
// record, a commit) is that step's failure, traced with its code and
// logged, never a rollback over the mark: a put again is repeated only by
// a receiver that never learnt it left (one killed before that commit).
// A row marked out whose record is not written yet ("2") is recorded by
// the next take-over, not put; then each handling is resumed
// by its type's resumer (DealRegistry.h) with Resume set, which knows from
// Owed which of its messages are committed already -- those whose rows
// exist -- and builds and sends only the rest, each staged as any send.
// So a resume that is cut off itself, however often, leaves the next one
// the same rows and more: no message of a handling is ever built twice,
// and a repeat is the staged bytes. A committed send whose put failed is
// not put again: a resumer whose road depends on it follows that send
// again (Owed), so it fails as it did and the first run's failure road
// is finished, with only the sends that road had not committed. A put
// that PutLeft finds refused again is such a send from then on: marked,
// with what its handling committed after it dropped, so the resume takes
// the failure road of a refused put, and no left handling waits for a
// queue that takes nothing.
//
// Handlings that never open (every handler that does not commit before it
// answers, a refused or duplicate business) send as before, each message on
// its own MQ commit once what the handling has pending -- a refused row --
// is committed (CommitBeforeLeaving): no bank is told of a row a loss then
// takes back, and a message out (MessageLeft) stands with what it reports.
#pragma once

#include <exception>
#include <vector>

#include "cstring.h"

class MQAgent;

namespace outbox {

// One row of MSG_OUTBOX as the receiver reads it back.
struct Item {
    int nHandleNo = 0;
    int nItemNo = 0;       // 0: the handling itself
    CString strType;       // the received or the sent message's type
    int nSentNum = 0;      // the handling's committed sends (its rows)
    CString strQueue;      // a send's queue, destination, MQ message id
    CString strDst;
    CString strMsgId;
    CString strFilePath;
    CString strText;       // the received text, or the text put
    std::vector<int> putFailed{}; // a handling's committed sends whose put failed
    bool bEnded = false;   // a send whose handling ended (its other rows gone) before it left
    bool bOut = false;     // a send put again whose record is still to be written
};

void SetReceiver(const char* szRecvQueue);
void BeginHandling(const char* szMsg);

// What a handling a loss cut off raises where it cannot go on: its opening,
// whose business went with the lost unit. Nothing more of it runs, and the
// receiver's frame follows no failure road of it (Cut).
struct CutOffError : std::exception {
    const char* what() const noexcept override;
};

// Inserts the handling's row in the caller's unit of work (not committed).
// 0 opened; -1 it could not be written (nothing changes: the handling sends
// as before). A loss that cut the handling off raises CutOffError.
int OpenHandling();
// Opens the handling with the caller's pending work and keeps both (step
// 2); when it cannot open, commits the work at once, as without an outbox.
// A loss raises CutOffError: the work is gone, and nothing is committed.
void CommitOpening();
// Whether the current handling's sends go through the outbox.
bool Active();
// The sends of a resumed handling that its first run had committed (0 for
// a handling that is not resumed).
int SentBefore();

// Stages a message of the current handling: its row written and kept with
// the caller's pending work. 0 with nItem set; -1 the row could not be
// written (traced with the reason; the unit is rolled back to what was
// kept, nothing staged).
int Stage(const Item& send, int& nItem);
// The message staged last is put: into pMQAgent's open MQ unit of work
// (bInUnit), to leave with the MQ commit that follows the database commit
// of its row; or with its own MQ commit, after its row's (not bInUnit:
// call Publish before that put).
void Put(int nItem, MQAgent* pMQAgent, bool bInUnit);
// The staged message could not be put: its row marked and committed, so a
// resume can tell it from one that left; what the handling put before it
// leaves with that commit.
void NotSent(int nItem);
// Makes what the handling has staged durable and its messages leave (a
// commit of the connection): before the handler waits, and before a put
// that commits its own MQ unit of work. 0 done (nothing to do without an
// open handling); -1 the commit failed (traced; the handling's staged
// messages are taken back) or the handling is cut off: a message that
// was to follow it is not put.
int Publish();

// Whether a loss cut the current handling off: the connection counted a
// loss since the handling began (a unit of work lost with it, a commit, a
// statement that no new connection could run), before the handling's row
// exists as after, but one a step rode out (LossRiddenOut). Nothing more
// of it is staged, put, marked or deleted (Stage and Publish fail, a
// failed put is not marked, EndInThisUnit keeps the rows), nothing more is
// sent (a message of a handling that never opened included) and no
// failure of it is logged: a loss is no failure of the business. A unit
// lost and not rolled back yet is rolled back first, so its loss is known.
// Outside a handling (another program, the receiver between messages)
// false.
bool Cut();
// A step of the current handling met nLosses losses between units of work
// and was made again once the database answered (AwaitDatabaseAfterLoss):
// they cost nothing of the handling's work and do not cut it off.
void LossRiddenOut(unsigned long nLosses);
// Whether the handling cut off had committed its rows: it is owed, and is
// finished by a resume (this receiver's, as left work, or another
// receiver's once it takes it over) rather than sent to the exception
// queue.
bool LeftForResume();
// The received message's own record is written (or refused): a commit of
// the connection from here on is the handling's.
void Recorded();
// Before a message of the current handling leaves on an MQ commit of its
// own without a row of its own (a handling that never opened: a refusal, a
// reply): what the handling has not committed -- the refused business
// recorded, whatever the message reports -- is committed first, so no bank
// hears of a row a loss then undoes. 0 done (nothing to do outside a
// handling or with no unit of work open); -1 the commit failed (traced;
// a loss cuts the handling off) or the handling is cut off already: the
// message is not put.
int CommitBeforeLeaving();
// A message of the current handling left on an MQ commit of its own (a
// direct put after CommitBeforeLeaving, or a message with a file after its
// row's commit): what it reports is committed. Outside a handling nothing.
void MessageLeft();
// Whether anything of the current handling stands whatever a loss undid: a
// message of it left (MessageLeft), or a commit of it was made after its
// record (Recorded). A handling cut off with anything standing is not sent
// to the exception queue.
bool SomethingStands();
// Whether handlings of this receiver's were left for a resume since its
// last TakeOverLeft (cut off after a commit, or a committed message whose
// MQ commit and put again both failed): the receiver finishes them as left
// work before it takes the next message.
bool OwnLeft();

// Whether send nItem (counted from 1) of a resumed handling is still to be
// made: its first run had not committed it, or its put failed -- then the
// sends from nItem on are followed again (NextReplayed) until the first one
// its first run had not committed. false for one that is out.
bool Owed(int nItem);
// Whether a send of the resumed handling was committed and its put failed:
// its first run's failure road, which changes the business row itself, is
// followed again.
bool AnyPutFailed();
// What the send about to be made is in a resumed handling that follows its
// sends again: kNew (staged and put as any send), kOut (committed and put,
// or put again by PutLeft: not sent twice) or kFailed (its put failed: it
// fails again without a put).
enum class Replayed { kNew, kOut, kFailed };
Replayed NextReplayed();

// The current handling is over: its rows go with the next unit of work
// that writes, or FlushDeletes. What it had not committed is committed
// first. Failures are traced; the rows then stay for the next receiver.
// A handling cut off, or one of whose committed messages never left,
// keeps its rows for a resume (OwnLeft).
void EndHandling();
// The current handling is over in the caller's unit of work (the caller
// commits it): its rows are deleted there, but those of messages still in
// the MQ unit of work, which go once they are out.
void EndInThisUnit();
// Before a message goes to the exception queue (whose put commits the MQ
// unit of work): what the handling put into it is taken back (its rows are
// not committed). Once the message is there, DropHandling deletes the
// handling's rows and commits, cut off or not: the message is the
// operator's.
void TakeBackUnsent();
void DropHandling();
// Whether rows of messages that are out wait to be deleted; FlushDeletes
// deletes them and commits.
bool DeletesPending();
void FlushDeletes();

// Takes over the rows of the queue's receivers that are gone and reads
// every row of this receiver's but the open handling's: messages to put
// again (those not marked out, in handling and item order) and handlings,
// each with its committed sends (nSentNum: its highest send row) and
// those whose put failed. bHeld tells that rows of a receiver whose session is
// alive were left to it (a sibling at work, or a killed one's backend the
// server has not ended yet). 0, or -1 when the rows could not be read or
// this receiver's guard cannot be had; a failed statement throws
// zub::Exception.
int TakeOverLeft(std::vector<Item>& sends, std::vector<Item>& handlings, bool& bHeld);
// Puts a left message again exactly as it was staged, marks its row out
// and commits that alone, then records it with its row's last mark (kept
// until its handling's rows go; that of a handling that ended is deleted):
// 0 out. A step after the put that fails is traced with its code and
// writes a SYSLOG row ("重发报文[queue][msg id]后<step>失败[code]text", the
// sent type as process name; a record's own lost-record road as ever),
// and the mark stands; one that met a loss is traced only, the send known
// out to this receiver (the caller makes the take-over again on a new
// session, and that send is then only recorded). A send already out
// (bOut) is only recorded. -1 the put was refused -- or not tried: a
// row's FILEPATH that is no file of the message or body folder is never
// read -- the row is marked as a send whose put failed and the handling's later rows are dropped
// (committed), so its resume follows the failure road.
int PutLeft(const Item& send, MQAgent* pMQAgent);
// Makes a left handling the current one, resumed.
void Resume(const Item& handling);

} // namespace outbox
