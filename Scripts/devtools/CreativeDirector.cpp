/*
 * Registers the references that the marketing-scene directors share, each under its member's name.
 * There is no behaviour here: Update is pure virtual, and each concrete director supplies its own.
 */
#include "Scripts/devtools/CreativeDirector.h"

#include "Managers/CustomerManager.h"
#include "Scripts/economy/ProductionUpgrade.h"
#include "Scripts/simulation/ProductionPoint.h"
#include "platform/ui/Canvas.h"

namespace isle {

ISLE_COMPONENT(CreativeDirector) {
    c.Field("parentCanvas", &CreativeDirector::parentCanvas);
    c.Field("creativeHand", &CreativeDirector::creativeHand);
    c.Field("customerManager", &CreativeDirector::customerManager);
    c.Field("PP", &CreativeDirector::PP);
    c.Field("pUgrade", &CreativeDirector::pUgrade);
}

}  // namespace isle
