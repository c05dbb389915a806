#include "Managers/DataManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/Engine.h"
#include "platform/base/FloatText.h"
#include "platform/base/Log.h"
#include "platform/base/NumberFormat.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

namespace isle {

ISLE_COMPONENT(DataManager) {
    c.Field("m_isSfxOff", &DataManager::m_isSfxOff);
    c.Field("m_isMusicOff", &DataManager::m_isMusicOff);
    c.Field("m_isVibrationOff", &DataManager::m_isVibrationOff);
    c.Field("buildLvIndex", &DataManager::buildLvIndex);
    c.Field("currentCoin", &DataManager::currentCoin);
    c.Field("currentGem", &DataManager::currentGem);
    c.Field("withLightDim", &DataManager::withLightDim);
    c.Field("isComicShown", &DataManager::isComicShown);
    c.Method("LoadData", &DataManager::LoadData);
    c.Method("Save", &DataManager::Save);
    c.Method("SaveLastScene", &DataManager::SaveLastScene);
}

DataManager* DataManager::instance = nullptr;
// Shared by the daily reward and the free spin: it holds whichever date was looked up last, so
// read it straight after the call that set it.
DateTime DataManager::startDate;
DateTime DataManager::today;

namespace {

constexpr std::string_view kCoinKey = "currentCoin";

PreferenceStore& prefs() {
    return Engine::current().prefs();
}

// The five named suffixes fill indices 0 to 4 and the two loops add 2 x 26 pairs, "aa" at 5 up to
// "bz" at 56. That is exactly kScoreNameCount, so another first letter needs a larger count as
// well.
std::array<std::string, DataManager::kScoreNameCount> MakeScoreNames() {
    std::array<std::string, DataManager::kScoreNameCount> names{"", "k", "M", "B", "T"};
    size_t i = 5;
    for (char first : {'a', 'b'})
        for (char second = 'a'; second <= 'z'; ++second)
            names[i++] = std::string{first, second};
    return names;
}

// Cuts v down by thousands until it is below 900 of its unit; digits below the first decimal
// are dropped, never rounded up. The unit never runs past the table's last suffix.
std::string Shorten(float v) {
    size_t n = 0;
    while (n + 1 < DataManager::kScoreNameCount && v >= 900) {
        float hundreds = std::floor(v / 100.0f);
        v = hundreds / 10.0f;
        ++n;
    }
    std::string text;
    if (v != std::floor(v)) {
        text = FixedText(v, 1);
        auto dot = text.find('.');
        if (dot != std::string::npos) text.replace(dot, 1, NumberFormat::DecimalSeparator());
    } else {
        text = FixedText(v, 0);
    }
    return text + DataManager::ScoreNames()[n];
}

// The custom pattern "#.##": up to two decimals, rounded half away from zero on the decimal
// digits of the float, no leading zero, no trailing zeros or bare separator; 0 gives "".
std::string UpToTwoDecimals(float value) {
    std::string digits = ShortestFixedText(value);
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    auto dot = digits.find('.');
    std::string whole = digits.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : digits.substr(dot + 1);
    bool roundUp = frac.size() > 2 && frac[2] >= '5';
    frac.resize(std::min<size_t>(frac.size(), 2), '0');
    if (roundUp) {
        // Add one in the last kept place, carrying into the whole digits.
        std::string all = whole + frac;
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[static_cast<size_t>(i)] == '9')
            all[static_cast<size_t>(i--)] = '0';
        if (i >= 0)
            ++all[static_cast<size_t>(i)];
        else
            all.insert(all.begin(), '1');
        whole = all.substr(0, all.size() - frac.size());
        frac = all.substr(all.size() - frac.size());
    }
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "" : whole.substr(firstNonZero);
    if (whole.empty() && frac.empty()) return "";
    std::string text = negative ? "-" : "";
    text += whole;
    if (!frac.empty()) text += NumberFormat::DecimalSeparator() + frac;
    return text;
}

// Float to 32-bit integer toward zero, held at the ends of the range (NaN reads as 0).
int32_t TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    // Compares with 2 to the power 31, which a float holds exactly, while the largest int32_t has
    // no exact float. Casting a value outside the range would be undefined behaviour, so both ends
    // are caught first.
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

const std::array<std::string, DataManager::kScoreNameCount>& DataManager::ScoreNames() {
    static const auto names = MakeScoreNames();
    return names;
}

void DataManager::Awake() {
    if (!instance) {
        // The claiming copy alone loads the store; a later copy keeps its default fields until it
        // is destroyed.
        DontDestroyOnLoad(gameObject());
        instance = this;
        LoadData();
    } else if (instance != this) {
        // A second copy (a scene carrying its own for testing) removes itself.
        Destroy(gameObject());
    }
}

void DataManager::Start() {
    // A duplicate that lost the claim in Awake must not choose a scene from its unloaded fields.
    if (instance == this) LoadLastLevel();
}

void DataManager::OnDestroy() {
    // The test keeps a duplicate's destruction from clearing the pointer to the live copy.
    if (instance == this) instance = nullptr;
}

void DataManager::LoadData() {
    PreferenceStore& p = prefs();
    // The stored flags mean "off", so a missing key leaves sound, music and vibration on, and so
    // does any number other than 1.
    m_isSfxOff = p.GetInt("sfx", 0) == 1;
    m_isMusicOff = p.GetInt("music", 0) == 1;
    m_isVibrationOff = p.GetInt("Vibration", 0) == 1;
    currentCoin = GetLong();
    currentGem = p.GetInt("currentGem", 0);
    // Taken as stored; the range is checked in LoadLastLevel, where the number of scenes is at
    // hand.
    buildLvIndex = p.GetInt("buildLvIndex", 1);
}

void DataManager::Save() {
    PreferenceStore& p = prefs();
    p.SetInt("sfx", m_isSfxOff ? 1 : 0);
    p.SetInt("music", m_isMusicOff ? 1 : 0);
    p.SetInt("Vibration", m_isVibrationOff ? 1 : 0);
    // Stored as decimal text because the balance is 64 bits wide; GetLong parses it back.
    p.SetString(kCoinKey, std::to_string(currentCoin));
    p.SetInt("currentGem", currentGem);
    // At the end of the frame: a purchase that spends through here stores what it bought in
    // the same frame, and both reach the disk in this one flush.
    p.SaveOnNextTick();
}

void DataManager::SaveCoin(int64_t coin) {
    // The mirror changes together with the store, otherwise a later Save would write the older
    // balance over this one.
    currentCoin = coin;
    prefs().SetString(kCoinKey, std::to_string(coin));
}

std::optional<int64_t> DataManager::ParseLong(std::string_view text) {
    auto blank = [](char ch) {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // from_chars accepts a leading minus but no plus, so the plus is removed by hand. The minus
    // check then stops "+-5" from reading as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;  // "+-5"
    }
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: the error code catches text without digits and numbers beyond 64
    // bits, and the end pointer catches leftovers such as the "abc" in "12abc".
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

namespace {
// Play never saves a balance below 0 (every spend is tested first): a stored one is damage, and
// carried on it would leave the player unable to buy anything for hours.
int64_t NotNegative(int64_t coins) {
    if (coins >= 0) return coins;
    Log::Error("DataManager: stored \"currentCoin\" is negative (" + std::to_string(coins) +
               "); the balance starts at 0");
    return 0;
}
}  // namespace

int64_t DataManager::GetLong() {
    PreferenceStore& p = prefs();
    if (!p.HasKey(kCoinKey)) return 0;
    std::string text = p.GetString(kCoinKey, "");
    if (auto v = ParseLong(text)) return NotNegative(*v);
    // The key holds another type: a whole number stored as an integer is still the balance.
    constexpr int kProbeA = std::numeric_limits<int>::min();
    constexpr int kProbeB = std::numeric_limits<int>::max();
    int asInt = p.GetInt(kCoinKey, kProbeA);
    if (asInt == p.GetInt(kCoinKey, kProbeB)) {
        Log::Error("DataManager: stored \"currentCoin\" is an integer, not text; reading it as " +
                   std::to_string(asInt) + " coins");
        return NotNegative(asInt);
    }
    Log::Error("DataManager: stored \"currentCoin\" is not a whole number (\"" + text +
               "\"); the balance starts at 0 and the text stays until the next save");
    return 0;
}

void DataManager::SaveLastScene() {
    prefs().SetInt("buildLvIndex", buildLvIndex);
}

void DataManager::LoadLastLevel() {
    SceneManager& scenes = Engine::current().scenes();
    // Build index 0 is the start-up scene. When play begins in another scene, that scene stays and
    // nothing is loaded.
    if (scenes.active().buildIndex != 0) return;
    PreferenceStore& p = prefs();
    isComicShown = p.GetInt("isComicShown", 0);
    if (isComicShown == 1) {
        // A stored index outside the islands would reload this scene for ever or load nothing.
        int count = scenes.sceneCountInBuildSettings();
        // With 4 scenes in the build the valid islands are 1 to 3, so a stored 0 or 4 falls back
        // to 1. The fallback changes the field and leaves the stored value until SaveLastScene
        // runs.
        if (buildLvIndex < 1 || buildLvIndex >= count) {
            Log::Error("DataManager: stored \"buildLvIndex\" " + std::to_string(buildLvIndex) +
                       " is not an island of the build; playing build index 1");
            buildLvIndex = 1;
        }
        scenes.LoadScene(buildLvIndex);
        return;
    }
    // Survives the load because this object does; GameManager::Awake shows the panel and clears
    // the flag.
    withLightDim = true;
    scenes.LoadScene(std::string_view("Scene_Comic"));
    isComicShown = 1;
    // Recorded as soon as the comic is requested, not when it ends, so the next launch goes to the
    // saved island.
    p.SetInt("isComicShown", 1);
    p.Save();
}

std::string DataManager::CoinFormatting(int64_t Score) {
    // Also takes in zero and negative amounts, which are printed in full; Shorten's loop would not
    // shorten them.
    if (Score <= 999) return std::to_string(Score);
    return Shorten(static_cast<float>(Score));
}

std::string DataManager::CoinFormatting(float Score, bool isPopUp) {
    if (std::isnan(Score)) Score = 0;
    // This overload shortens from 10000, the integer one from 1000: 9999 gives "9999" here and
    // "9.9k" there. Below the limit a pop-up shows 2.5 as "2.5" and 0 as empty text, while the
    // plain form gives "2" and "0".
    if (Score < 10000)
        return isPopUp ? UpToTwoDecimals(Score) : std::to_string(TruncateToInt(Score));
    // Infinity would stay infinite through every division and run to the last suffix, so it is
    // held at the largest finite float.
    return Shorten(std::min(Score, std::numeric_limits<float>::max()));
}

bool DataManager::IsPointerOverUIObject() {
    return Engine::current().ui().IsPointerOverUI();
}

// ---- reward timers -------------------------------------------------------------------------

namespace {
constexpr std::string_view kRewardDateKey = "DateInitialized";
constexpr std::string_view kFreeSpinKey = "freespinDateKey";
constexpr std::string_view kCollectedDayKey = "collectedDay";
constexpr int32_t kMostDailyRewards = 5;
constexpr TimeSpan kRewardPeriod{24, 0, 0};
}  // namespace

std::optional<DateTime> DataManager::StoredDate(std::string_view key) {
    if (!prefs().HasKey(key)) return std::nullopt;
    const std::string text = prefs().GetString(key, "");
    if (text.empty()) return std::nullopt;
    std::string why;
    if (auto date = DateTime::Parse(text, &why)) return date;
    Log::Error("DataManager: stored \"" + std::string(key) + "\" is not a date (\"" + text +
               "\": " + why + "); it counts as none");
    return std::nullopt;
}

DateTime DataManager::StoredDateOrNow(std::string_view key, bool flush) {
    if (auto date = StoredDate(key)) return *date;
    const DateTime now = DateTime::Now();
    // Replaces an unreadable text as well as filling an absent key, so the error is logged once
    // and the next read succeeds.
    prefs().SetString(key, now.ToString());
    if (flush) prefs().Save();
    return now;
}

int32_t DataManager::GetCurrentRewardDay() {
    return prefs().GetInt(kCollectedDayKey, 0);
}

int32_t DataManager::GetDaysPassed() {
    // Read before the stored date: if that date has to be created now, the difference is about
    // zero and counts as 0 days.
    today = DateTime::Now();
    startDate = StoredDateOrNow(kRewardDateKey, false);
    return (today - startDate).Days();
}

TimeSpan DataManager::GetRemainRewardTime() {
    startDate = StoredDateOrNow(kRewardDateKey, true);
    // Not held at zero: 25 hours after the stored date the result is minus one hour. Without a
    // stored date the call writes one and a full period begins.
    return kRewardPeriod - (DateTime::Now() - startDate);
}

TimeSpan DataManager::GetRemainFreeSpin() {
    startDate = StoredDateOrNow(kFreeSpinKey, true);
    return kRewardPeriod - (DateTime::Now() - startDate);
}

bool DataManager::ShouldHaveDailyReward() {
    const int32_t collected = GetCurrentRewardDay();
    if (collected >= kMostDailyRewards) return false;
    if (collected == 0) return true;
    if (!prefs().HasKey(kRewardDateKey)) return true;
    // An empty date is a period not yet begun: the look below begins it now, as on a first
    // run, rather than paying at once. A date that does not read still counts as none.
    if (!prefs().GetString(kRewardDateKey, "").empty() && !StoredDate(kRewardDateKey)) return true;
    return GetDaysPassed() > 0;
}

void DataManager::CollectReward() {
    startDate = DateTime::Now();
    PreferenceStore& p = prefs();
    p.SetString(kRewardDateKey, startDate.ToString());
    // Counts up without checking whether a reward is due; the daily limit depends on
    // ShouldHaveDailyReward being asked first. The new date is the moment of collection, so a
    // reward taken at 18:00 is followed by the next at 18:00, not at midnight.
    p.SetInt(kCollectedDayKey, p.GetInt(kCollectedDayKey, 0) + 1);
    p.Save();
}

bool DataManager::IsFreeSpinReady() {
    // Asked before the remaining time, which would start the clock at this first look.
    if (!StoredDate(kFreeSpinKey)) return true;
    return GetRemainFreeSpin() <= TimeSpan();
}

void DataManager::CollectFreeSpin() {
    prefs().SetString(kFreeSpinKey, DateTime::Now().ToString());
    prefs().Save();
}

std::string DataManager::CountdownText(TimeSpan left) {
    const long s = std::max(0L, static_cast<long>(left.TotalSeconds()));
    char out[32];
    std::snprintf(out, sizeof out, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return out;
}

}  // namespace isle
