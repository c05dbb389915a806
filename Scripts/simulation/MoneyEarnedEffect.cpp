/*
 * Writes the amount of a payment, formatted by DataManager, into the text mesh, and does nothing
 * when no text is assigned.
 */
#include "Scripts/simulation/MoneyEarnedEffect.h"

#include "Managers/DataManager.h"
#include "platform/Engine.h"
#include "platform/render/TextMesh.h"

namespace isle {

ISLE_COMPONENT(MoneyEarnedEffect) {
    c.Field("amountText", &MoneyEarnedEffect::amountText);
    c.Method("SetEffect", &MoneyEarnedEffect::SetEffect);
}

void MoneyEarnedEffect::SetEffect(int32_t amount) {
    if (amountText) amountText->text = DataManager::CoinFormatting(static_cast<int64_t>(amount));
}

}  // namespace isle
