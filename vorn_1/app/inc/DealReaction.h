// DealReaction: what a handler does when its work fails, by the failure's
// error kind (ERR_TYPE) -- one constant row per reaction, named, shared by
// the handlers that react alike. A handler's descriptor (DealRegistry.h)
// names its row; the frame (DealFrame.h) walks it.
//
// A row is filled with designated initializers, and its actions are given
// as (kind, action) pairs in the order of ERR_TYPE: ActsByKind checks at
// compile time that every kind is named once, in its place, so a row cannot
// be one kind short or shifted by one:
//
//     inline constexpr DealReaction kReactMine{
//         .family = FAMILY_TRANSLIB,
//         .acts = ActsByKind({{ERR_FATAL, ACT_NONE}, {ERR_I, ACT_R}, ... {ERR_B_UNKNOWN, ACT_A}}),
//         .queueKinds = KindsOf({ERR_B_I__DB, ERR_B_U__DB}),
//     };
#pragma once

#include <array>
#include <initializer_list>
#include <span>

#include "ExcpPlus.h"

// The number of error kinds: ERR_TYPE runs from ERR_FATAL to ERR_B_UNKNOWN.
inline constexpr int kErrKinds = ERR_B_UNKNOWN + 1;

// What a handler does for one error kind. ACT_UNSET is no action: a row
// whose actions were never given holds it, and the table test refuses it.
enum DealAct : unsigned char {
    ACT_UNSET,
    ACT_NONE, // nothing
    ACT_R,    // Record
    ACT_A,    // Answer
    ACT_RA,   // Record, then Answer unless Record says no
    ACT_F,    // Answer, then MarkNotSent
    ACT_D,    // the debug line
    ACT_U,    // Update, then Answer
    ACT_M     // MarkInquiry
};

// The actions of a row, indexed by ERR_TYPE.
using DealActs = std::array<DealAct, kErrKinds>;

// One kind's action, as a row names it.
struct KindAct {
    ERR_TYPE kind;
    DealAct act;
};

// The actions of a row from one (kind, action) pair per kind in ERR_TYPE
// order. A missing, repeated or misplaced kind, or a pair without an
// action, does not compile.
consteval DealActs ActsByKind(const KindAct (&pairs)[kErrKinds])
{
    DealActs acts{};
    for (int k = 0; k < kErrKinds; ++k) {
        if (pairs[k].kind != static_cast<ERR_TYPE>(k) || pairs[k].act == ACT_UNSET)
            throw "every ERR_TYPE once, in its order, with an action";
        acts[k] = pairs[k].act;
    }
    return acts;
}

// A set of error kinds.
struct DealKinds {
    unsigned bits = 0;
    constexpr bool Has(int nKind) const
    {
        return nKind >= 0 && nKind < kErrKinds && (bits & (1u << nKind)) != 0;
    }
};

consteval DealKinds KindsOf(std::initializer_list<ERR_TYPE> kinds)
{
    DealKinds set;
    for (ERR_TYPE k : kinds)
        set.bits |= 1u << static_cast<int>(k);
    return set;
}

consteval DealKinds AllKindsBut(std::initializer_list<ERR_TYPE> kinds)
{
    DealKinds set;
    for (int k = 0; k < kErrKinds; ++k)
        set.bits |= 1u << k;
    for (ERR_TYPE k : kinds)
        set.bits &= ~(1u << static_cast<int>(k));
    return set;
}

// How a handler logs.
enum DealFamily {
    FAMILY_SYSLOG,  // system-log rows through the application helpers
    FAMILY_TRANSLIB // the transaction library's WriteLog
};

// What follows an exception outside the family.
enum DealUnknown {
    UNKNOWN_QUEUE,      // log, then the exception queue
    UNKNOWN_LOG_ONLY,   // log only
    UNKNOWN_DEBUG_QUEUE // debug line and index text, log, exception queue
};

// One reaction.
struct DealReaction {
    DealFamily family = FAMILY_SYSLOG;
    bool bRollback = false;       // roll back before logging a CCommonExcp
    bool bSigDupCheck = false;    // records a business: the "1071" duplicate test
    DealActs acts{};              // the action of every kind (ActsByKind)
    DealKinds queueKinds{};       // kinds that go to the exception queue
    bool bDebugKind = false;      // D also prints "type = %d\n"
    bool bDebugIndexText = false; // D also prints the index's text
    DealUnknown unknown = UNKNOWN_QUEUE;
    // ERR_FATAL is met like an exception outside the family, after a
    // rollback: nothing the handler wrote waits for another message's
    // commit, and the message is not dropped but logged and queued.
    bool bFatalAsUnknown = false;
};

// The action of a kind in a row; a kind outside ERR_TYPE reads as ACT_D.
DealAct DealActOf(const DealReaction& row, int nKind);

// ---- the rows ----
// Each names the types whose handlers react so.

// The payments that record a business: 001 002 004 007 011 012 017.
inline constexpr DealReaction kReactPayment{
    .bSigDupCheck = true,
    .acts = ActsByKind({{ERR_FATAL, ACT_NONE},
                        {ERR_I, ACT_R},
                        {ERR_B, ACT_A},
                        {ERR_U, ACT_D},
                        {ERR_B_I__DB, ACT_RA},
                        {ERR_B_I__VFY, ACT_RA},
                        {ERR_B_U__SND, ACT_F},
                        {ERR_B_U__DB, ACT_D},
                        {ERR_B__DUP, ACT_A},
                        {ERR_B__SUC, ACT_D},
                        {ERR_I__SUC, ACT_D},
                        {ERR_B_UNKNOWN, ACT_A}}),
    .queueKinds = KindsOf({ERR_B_I__DB, ERR_B_U__DB, ERR_B_UNKNOWN}),
};

// The cross-border payments 031 037: as the other payments, but a fatal
// failure neither leaves its rows for the next commit nor drops the message.
inline constexpr DealReaction kReactFtPayment{
    .bSigDupCheck = kReactPayment.bSigDupCheck,
    .acts = kReactPayment.acts,
    .queueKinds = kReactPayment.queueKinds,
    .bFatalAsUnknown = true,
};

// The business receipt 009: its error rows are committed before the
// exception queue, so the failure the process ends on is on record.
inline constexpr DealReaction kReactReceipt009{
    .acts = ActsByKind({{ERR_FATAL, ACT_NONE},
                        {ERR_I, ACT_D},
                        {ERR_B, ACT_A},
                        {ERR_U, ACT_D},
                        {ERR_B_I__DB, ACT_D},
                        {ERR_B_I__VFY, ACT_A},
                        {ERR_B_U__SND, ACT_D},
                        {ERR_B_U__DB, ACT_D},
                        {ERR_B__DUP, ACT_D},
                        {ERR_B__SUC, ACT_D},
                        {ERR_I__SUC, ACT_D},
                        {ERR_B_UNKNOWN, ACT_D}}),
    .queueKinds = AllKindsBut({ERR_FATAL, ERR_B_I__VFY}),
};

// The free-trade-zone business receipt 099: as 009, and a fatal failure is
// not dropped.
inline constexpr DealReaction kReactReceipt{
    .acts = kReactReceipt009.acts,
    .queueKinds = kReactReceipt009.queueKinds,
    .bFatalAsUnknown = true,
};

// The credit returns: 003 013 033.
inline constexpr DealReaction kReactCreditBack{
    .family = FAMILY_TRANSLIB,
    .bRollback = true,
    .bSigDupCheck = true,
    .acts = ActsByKind({{ERR_FATAL, ACT_NONE},
                        {ERR_I, ACT_R},
                        {ERR_B, ACT_A},
                        {ERR_U, ACT_D},
                        {ERR_B_I__DB, ACT_RA},
                        {ERR_B_I__VFY, ACT_RA},
                        {ERR_B_U__SND, ACT_U},
                        {ERR_B_U__DB, ACT_D},
                        {ERR_B__DUP, ACT_A},
                        {ERR_B__SUC, ACT_D},
                        {ERR_I__SUC, ACT_D},
                        {ERR_B_UNKNOWN, ACT_A}}),
    .queueKinds = KindsOf({ERR_B_I__DB, ERR_B_U__DB, ERR_B_UNKNOWN}),
    .bDebugKind = true,
};

// The reversals: 006 016.
inline constexpr DealReaction kReactReversal{
    .family = FAMILY_TRANSLIB,
    .bRollback = true,
    .acts = ActsByKind({{ERR_FATAL, ACT_NONE},
                        {ERR_I, ACT_R},
                        {ERR_B, ACT_A},
                        {ERR_U, ACT_D},
                        {ERR_B_I__DB, ACT_RA},
                        {ERR_B_I__VFY, ACT_RA},
                        {ERR_B_U__SND, ACT_D},
                        {ERR_B_U__DB, ACT_U},
                        {ERR_B__DUP, ACT_A},
                        {ERR_B__SUC, ACT_D},
                        {ERR_I__SUC, ACT_D},
                        {ERR_B_UNKNOWN, ACT_A}}),
    .bDebugKind = true,
    .unknown = UNKNOWN_DEBUG_QUEUE,
};

// The account inquiry: 101.
inline constexpr DealReaction kReactInquiry{
    .family = FAMILY_TRANSLIB,
    .acts = ActsByKind({{ERR_FATAL, ACT_NONE},
                        {ERR_I, ACT_R},
                        {ERR_B, ACT_A},
                        {ERR_U, ACT_D},
                        {ERR_B_I__DB, ACT_RA},
                        {ERR_B_I__VFY, ACT_RA},
                        {ERR_B_U__SND, ACT_M},
                        {ERR_B_U__DB, ACT_D},
                        {ERR_B__DUP, ACT_RA},
                        {ERR_B__SUC, ACT_D},
                        {ERR_I__SUC, ACT_D},
                        {ERR_B_UNKNOWN, ACT_D}}),
    .bDebugIndexText = true,
};

// 201.
inline constexpr DealReaction kReactService201{
    .family = FAMILY_TRANSLIB,
    .acts = ActsByKind({{ERR_FATAL, ACT_NONE},
                        {ERR_I, ACT_D},
                        {ERR_B, ACT_A},
                        {ERR_U, ACT_D},
                        {ERR_B_I__DB, ACT_RA},
                        {ERR_B_I__VFY, ACT_RA},
                        {ERR_B_U__SND, ACT_U},
                        {ERR_B_U__DB, ACT_D},
                        {ERR_B__DUP, ACT_A},
                        {ERR_B__SUC, ACT_D},
                        {ERR_I__SUC, ACT_D},
                        {ERR_B_UNKNOWN, ACT_A}}),
    .queueKinds = KindsOf({ERR_B_I__DB, ERR_B_U__DB, ERR_B_UNKNOWN}),
    .bDebugKind = true,
};

// 202.
inline constexpr DealReaction kReactService202{
    .family = FAMILY_TRANSLIB,
    .acts = ActsByKind({{ERR_FATAL, ACT_NONE},
                        {ERR_I, ACT_D},
                        {ERR_B, ACT_R},
                        {ERR_U, ACT_D},
                        {ERR_B_I__DB, ACT_R},
                        {ERR_B_I__VFY, ACT_R},
                        {ERR_B_U__SND, ACT_NONE},
                        {ERR_B_U__DB, ACT_D},
                        {ERR_B__DUP, ACT_NONE},
                        {ERR_B__SUC, ACT_D},
                        {ERR_I__SUC, ACT_D},
                        {ERR_B_UNKNOWN, ACT_NONE}}),
    .queueKinds = KindsOf({ERR_B_I__DB, ERR_B_U__DB, ERR_B_UNKNOWN}),
    .bDebugKind = true,
};

// 209.
inline constexpr DealReaction kReactService209{
    .family = FAMILY_TRANSLIB,
    .acts = ActsByKind({{ERR_FATAL, ACT_NONE},
                        {ERR_I, ACT_D},
                        {ERR_B, ACT_A},
                        {ERR_U, ACT_D},
                        {ERR_B_I__DB, ACT_RA},
                        {ERR_B_I__VFY, ACT_RA},
                        {ERR_B_U__SND, ACT_A},
                        {ERR_B_U__DB, ACT_D},
                        {ERR_B__DUP, ACT_A},
                        {ERR_B__SUC, ACT_D},
                        {ERR_I__SUC, ACT_D},
                        {ERR_B_UNKNOWN, ACT_A}}),
    .queueKinds = KindsOf({ERR_B_I__DB, ERR_B_U__DB, ERR_B_UNKNOWN}),
    .bDebugKind = true,
};

// 205 215: only logs an exception outside the family.
inline constexpr DealReaction kReactService205{
    .family = FAMILY_TRANSLIB,
    .bRollback = true,
    .acts = ActsByKind({{ERR_FATAL, ACT_NONE},
                        {ERR_I, ACT_D},
                        {ERR_B, ACT_D},
                        {ERR_U, ACT_D},
                        {ERR_B_I__DB, ACT_A},
                        {ERR_B_I__VFY, ACT_A},
                        {ERR_B_U__SND, ACT_D},
                        {ERR_B_U__DB, ACT_D},
                        {ERR_B__DUP, ACT_D},
                        {ERR_B__SUC, ACT_D},
                        {ERR_I__SUC, ACT_D},
                        {ERR_B_UNKNOWN, ACT_D}}),
    .bDebugKind = true,
    .unknown = UNKNOWN_LOG_ONLY,
};

// The file answers: 413 613 541.
inline constexpr DealReaction kReactFileAnswer{
    .family = FAMILY_TRANSLIB,
    .acts = ActsByKind({{ERR_FATAL, ACT_NONE},
                        {ERR_I, ACT_A},
                        {ERR_B, ACT_A},
                        {ERR_U, ACT_D},
                        {ERR_B_I__DB, ACT_A},
                        {ERR_B_I__VFY, ACT_A},
                        {ERR_B_U__SND, ACT_A},
                        {ERR_B_U__DB, ACT_D},
                        {ERR_B__DUP, ACT_A},
                        {ERR_B__SUC, ACT_D},
                        {ERR_I__SUC, ACT_D},
                        {ERR_B_UNKNOWN, ACT_A}}),
};

// Answers whatever the kind, with a rollback first: 501 503.
inline constexpr DealActs kAlwaysAnswer = ActsByKind({{ERR_FATAL, ACT_A},
                                                      {ERR_I, ACT_A},
                                                      {ERR_B, ACT_A},
                                                      {ERR_U, ACT_A},
                                                      {ERR_B_I__DB, ACT_A},
                                                      {ERR_B_I__VFY, ACT_A},
                                                      {ERR_B_U__SND, ACT_A},
                                                      {ERR_B_U__DB, ACT_A},
                                                      {ERR_B__DUP, ACT_A},
                                                      {ERR_B__SUC, ACT_A},
                                                      {ERR_I__SUC, ACT_A},
                                                      {ERR_B_UNKNOWN, ACT_A}});
// Answers every kind but ERR_FATAL: 207.
inline constexpr DealReaction kReactStatusQuery{
    .family = FAMILY_TRANSLIB,
    .acts = ActsByKind({{ERR_FATAL, ACT_NONE},
                        {ERR_I, ACT_A},
                        {ERR_B, ACT_A},
                        {ERR_U, ACT_A},
                        {ERR_B_I__DB, ACT_A},
                        {ERR_B_I__VFY, ACT_A},
                        {ERR_B_U__SND, ACT_A},
                        {ERR_B_U__DB, ACT_A},
                        {ERR_B__DUP, ACT_A},
                        {ERR_B__SUC, ACT_A},
                        {ERR_I__SUC, ACT_A},
                        {ERR_B_UNKNOWN, ACT_A}}),
};
inline constexpr DealReaction kReactAlwaysAnswerRollback{
    .family = FAMILY_TRANSLIB,
    .bRollback = true,
    .acts = kAlwaysAnswer,
};

// Logs only: 999.
inline constexpr DealReaction kReactLogOnly{
    .family = FAMILY_TRANSLIB,
    .acts = ActsByKind({{ERR_FATAL, ACT_NONE},
                        {ERR_I, ACT_NONE},
                        {ERR_B, ACT_NONE},
                        {ERR_U, ACT_NONE},
                        {ERR_B_I__DB, ACT_NONE},
                        {ERR_B_I__VFY, ACT_NONE},
                        {ERR_B_U__SND, ACT_NONE},
                        {ERR_B_U__DB, ACT_NONE},
                        {ERR_B__DUP, ACT_NONE},
                        {ERR_B__SUC, ACT_NONE},
                        {ERR_I__SUC, ACT_NONE},
                        {ERR_B_UNKNOWN, ACT_NONE}}),
};

// Every row above, with its name, for the table's own test.
struct DealReactionRow {
    const char* szName;
    const DealReaction* pRow;
};
std::span<const DealReactionRow> DealReactionRows();
