#include "DealReaction.h"

DealAct DealActOf(const DealReaction& row, int nKind)
{
    if (nKind < 0 || nKind >= kErrKinds)
        return ACT_D;
    return row.acts[static_cast<size_t>(nKind)];
}

std::span<const DealReactionRow> DealReactionRows()
{
    static constexpr DealReactionRow kRows[] = {
        {"kReactPayment", &kReactPayment},
        {"kReactFtPayment", &kReactFtPayment},
        {"kReactReceipt", &kReactReceipt},
        {"kReactReceipt009", &kReactReceipt009},
        {"kReactCreditBack", &kReactCreditBack},
        {"kReactReversal", &kReactReversal},
        {"kReactInquiry", &kReactInquiry},
        {"kReactService201", &kReactService201},
        {"kReactService202", &kReactService202},
        {"kReactService209", &kReactService209},
        {"kReactService205", &kReactService205},
        {"kReactFileAnswer", &kReactFileAnswer},
        {"kReactStatusQuery", &kReactStatusQuery},
        {"kReactAlwaysAnswerRollback", &kReactAlwaysAnswerRollback},
        {"kReactLogOnly", &kReactLogOnly},
    };
    return kRows;
}
