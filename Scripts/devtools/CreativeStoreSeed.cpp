/*
 * Copies two parallel lists into the preference store when the component wakes, pairing them by
 * index. A difference in length is logged but does not stop the pairs that do match.
 */
#include "Scripts/devtools/CreativeStoreSeed.h"

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/store/PreferenceStore.h"

namespace isle {

ISLE_COMPONENT(CreativeStoreSeed) {
    c.Field("keys", &CreativeStoreSeed::keys);
    c.Field("values", &CreativeStoreSeed::values);
}

void CreativeStoreSeed::Awake() {
    if (keys.size() != values.size())
        Log::Error("CreativeStoreSeed on \"" + gameObject().name + "\": " +
                   std::to_string(keys.size()) + " keys but " + std::to_string(values.size()) +
                   " values; the keys without a value are not written");
    PreferenceStore& store = Engine::current().prefs();
    // Ends with the shorter list: 3 keys and 2 values write two entries.
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
        store.SetInt(keys[i], values[i]);
}

}  // namespace isle
