#include "Scripts/frame/GameSetting.h"

#include "Managers/DataManager.h"
#include "platform/audio/Haptics.h"

namespace isle {

ISLE_COMPONENT(GameSetting) {}

void GameSetting::Start() {
    // Only ever switches off: haptics start on, and the vibration toggle turns them back on.
    if (DataManager::instance && DataManager::instance->m_isVibrationOff)
        Haptics::SetEnabled(false);
}

}  // namespace isle
