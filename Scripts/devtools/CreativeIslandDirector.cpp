/*
 * Registers the island references on top of those from CreativeDirector: wallet, slots, customer
 * points and worker boxes. The class adds data only and leaves Update pure virtual, so it cannot
 * be created itself; a director derived from it must supply the keys.
 */
#include "Scripts/devtools/CreativeIslandDirector.h"

#include "Scripts/economy/MoneyManager.h"
#include "Scripts/economy/UnlockWorkerBox.h"
#include "Scripts/simulation/CustomerPoint.h"
#include "Scripts/simulation/GetProductPoint.h"

namespace isle {

ISLE_COMPONENT(CreativeIslandDirector) {
    c.Base<CreativeDirector>();
    c.Field("moneyManager", &CreativeIslandDirector::moneyManager);
    c.Field("unlockedGPP", &CreativeIslandDirector::unlockedGPP);
    c.Field("unlockedCustomerPoints", &CreativeIslandDirector::unlockedCustomerPoints);
    c.Field("hiddenCustomerPoints", &CreativeIslandDirector::hiddenCustomerPoints);
    c.Field("unlockWorkerBox1", &CreativeIslandDirector::unlockWorkerBox1);
    c.Field("unlockWorkerBox2", &CreativeIslandDirector::unlockWorkerBox2);
    c.Field("unlockWorkerBox3", &CreativeIslandDirector::unlockWorkerBox3);
}

}  // namespace isle
