#pragma once
// The saved data: the one component that outlives scene loads. It mirrors the settings flags
// and balances of the preference store, decides on the first frame which scene follows the
// start-up scene, and offers the amount formatting and UI hit test every other component uses.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/DateTime.h"
#include "platform/core/Component.h"

namespace isle {

class DataManager : public Component {
  public:
    // The live instance; null until the first copy is created, cleared when it is destroyed.
    static DataManager* instance;

    bool m_isSfxOff = false;        // loaded: "sfx" == 1
    bool m_isMusicOff = false;      // loaded: "music" == 1
    bool m_isVibrationOff = false;  // loaded: "Vibration" == 1
    int32_t buildLvIndex = 1;       // build index of the island to play; "buildLvIndex"
    int64_t currentCoin = 0;        // balance mirrored for saving (the wallet owns the live one)
    int32_t currentGem = 0;         // gem balance mirrored for saving
    bool withLightDim = false;      // one-shot request to the next island's game flow
    int32_t isComicShown = 0;       // last value read from or written to "isComicShown"

    // Working values of the reward timers.
    static DateTime startDate;
    static DateTime today;

    // Amount suffixes by number of thousands: "", k, M, B, T, aa..az, ba..bz.
    static constexpr size_t kScoreNameCount = 57;
    static const std::array<std::string, kScoreNameCount>& ScoreNames();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadData();
    // Writes the three flags and both balances, then flushes.
    void Save();                  // flushes at the end of the frame (the store's next tick)
    void SaveCoin(int64_t coin);  // no flush
    int64_t GetLong();
    void SaveLastScene();  // writes "buildLvIndex", no flush
    // The start-up decision: the comic on the first launch, else the saved island.
    void LoadLastLevel();

    // Short display text of an amount: 999, 1k, 1.1k, 0.9M ... (digits are cut, never rounded).
    static std::string CoinFormatting(int64_t Score);
    static std::string CoinFormatting(float Score, bool isPopUp);
    static bool IsPointerOverUIObject();

    // The text of a stored coin balance as a signed 64-bit integer (optional sign, blanks
    // around it allowed); nothing when it does not parse.
    static std::optional<int64_t> ParseLong(std::string_view text);

    // Reward timers: a five-step daily reward and a once-a-day free spin, on the device's local
    // date and time. Dates are stored as DateTime text; a stored date that does not read back
    // counts as none (with an error line).
    int32_t GetCurrentRewardDay();   // "collectedDay", 0 if absent
    int32_t GetDaysPassed();         // whole days since "DateInitialized", cut toward zero
    TimeSpan GetRemainRewardTime();  // left of the 24 hours after "DateInitialized"
    TimeSpan GetRemainFreeSpin();    // left of the 24 hours after "freespinDateKey"
    bool ShouldHaveDailyReward();    // at most five, one a day
    void CollectReward();            // a new reward period, one more day collected, flushed
    // h:mm:ss of a remaining time, 0:00:00 once it has run out (the reward screens' countdowns).
    static std::string CountdownText(TimeSpan left);
    // The spin screen's two: a first spin is free at once, then one a day after the last.
    bool IsFreeSpinReady();  // no spin yet, or 24 hours since "freespinDateKey"
    void CollectFreeSpin();  // "freespinDateKey" = now, flushed

  private:
    // The date under `key`, or nothing when absent, empty or unreadable.
    static std::optional<DateTime> StoredDate(std::string_view key);
    // The date under `key`; when there is none, now, written under the key first.
    static DateTime StoredDateOrNow(std::string_view key, bool flush);
};

}  // namespace isle
