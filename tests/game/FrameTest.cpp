// The game frame: saved data and the start-up decision, amount formatting, sound and haptics,
// the settings toggles, game flow, the loading screen and the comic intro.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Managers/DataManager.h"
#include "Managers/GameManager.h"
#include "Managers/SoundManager.h"
#include "Scripts/frame/GameSetting.h"
#include "Scripts/frame/Loading.h"
#include "Scripts/frame/ToggleButton.h"
#include "Scripts/presentation/ComicControl.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Haptics.h"
#include "platform/base/Log.h"
#include "platform/base/NumberFormat.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace isle {
namespace {

namespace fs = std::filesystem;

// The path hangs off the ISLE_SOURCE_DIR macro, so the scene files are found whatever directory
// the test binary is started from.
const fs::path kScenes = fs::path(ISLE_SOURCE_DIR) / "tests/fixtures/frame";

// With the default empty dataDir a test doesn't care about files on disk. Only the test that
// compares a first and a second launch passes a directory, because its second engine has to read
// what the first one stored.
EngineOptions OnFixtures(fs::path dataDir = {}) {
    EngineOptions options;
    options.dataDir = std::move(dataDir);
    options.sceneDir = kScenes;
    return options;
}

// Every test starts with haptics on and a fresh recorder: the switch is global state.
class FrameTest : public ::testing::Test {
  protected:
    // Several tests expect exact vibration counts, such as one Light, so a count left over from an
    // earlier test would break them. That is why the backend is replaced before each test and not
    // just once.
    void SetUp() override {
        Haptics::SetBackend(nullptr);
        Haptics::SetEnabled(true);
    }
    // This runs after the test body, when engines local to the body are already destroyed. A
    // fixture that keeps its engine as a member has to release it before calling this, or both
    // instance checks fail.
    void TearDown() override {
        Haptics::SetEnabled(true);
        EXPECT_EQ(DataManager::instance, nullptr) << "the instance goes with its engine";
        EXPECT_EQ(SoundManager::instance, nullptr);
    }

    // An engine on the fixture scenes, started in the start-up scene.
    static std::unique_ptr<Engine> Launch(fs::path dataDir = {}) {
        // The scene is loaded before this returns, so DataManager::instance and
        // SoundManager::instance are set although no frame has run. The start-up decision waits
        // for the first frame, so a test can still steer it by setting isComicShown or
        // buildLvIndex now. Values the managers take up while loading, such as the mute flags,
        // must be stored before the load, and tests that need them build their own Engine.
        auto engine = std::make_unique<Engine>(OnFixtures(dataDir));
        std::string error;
        // EXPECT is used because gtest's fatal ASSERT macros need a function returning void, and
        // this one returns the engine. After a failed load the test therefore carries on, with the
        // error text in its output.
        EXPECT_TRUE(engine->scenes().LoadBuildList(&error)) << error;
        EXPECT_TRUE(engine->scenes().LoadSceneNow("Startup", &error)) << error;
        return engine;
    }

    // The process id and test name keep parallel runs and different tests apart. Anything left at
    // that path by an earlier process with the same id is deleted first, so the caller starts
    // without stored data. The directory itself isn't created here.
    static fs::path TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fs::path dir = fs::temp_directory_path() /
                       ("isle-frame-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir);
        return dir;
    }

    // Counts exact clip name matches since the last ClearPlayed; each comparison adds 0 or 1. The
    // cast is there because audio() is called on a non-const engine while callers may pass a const
    // one.
    static int Played(const Engine& engine, std::string_view clip) {
        int n = 0;
        for (const auto& p : const_cast<Engine&>(engine).audio().played())
            n += p.clip == clip;
        return n;
    }
};

// --- Start-up decision ----------------------------------------------------------------------

TEST_F(FrameTest, FirstLaunchPlaysTheComicAndTheSecondGoesStraightToTheSavedIsland) {
    fs::path dir = TempDir();
    {
        // Each launch gets its own scope, so the first engine and its instances are gone before
        // the second starts on the same directory. What the second one knows can then only have
        // come from the store.
        auto engine = Launch(dir);
        DataManager* data = DataManager::instance;
        ASSERT_NE(data, nullptr);
        EXPECT_FALSE(data->m_isSfxOff);
        EXPECT_FALSE(data->m_isMusicOff);
        EXPECT_FALSE(data->m_isVibrationOff);
        EXPECT_EQ(data->currentCoin, 0);
        EXPECT_EQ(data->currentGem, 0);
        EXPECT_EQ(data->buildLvIndex, 1);

        // Decision and scene change are checked one frame apart: after this frame the flag is
        // stored and the dimming requested, and after the next one the comic is the active scene.
        engine->RunFrames(1);  // first frame: the decision
        EXPECT_EQ(engine->prefs().GetInt("isComicShown"), 1) << "recorded before the comic plays";
        EXPECT_FALSE(engine->prefs().HasPendingChanges()) << "and flushed at once";
        EXPECT_TRUE(data->withLightDim);
        engine->RunFrames(1);
        EXPECT_EQ(engine->scenes().active().name, "Scene_Comic");
        EXPECT_EQ(DataManager::instance, data) << "the saved data survives the load";
        // Index 2 is MarketScene in the fixture build list. The second launch finds isComicShown
        // at 1, skips the comic and opens this index, so both values must have reached the disk.
        data->buildLvIndex = 2;
        data->SaveLastScene();
    }
    {
        auto engine = Launch(dir);
        engine->RunFrames(2);
        EXPECT_EQ(engine->scenes().active().name, "MarketScene");
        EXPECT_FALSE(DataManager::instance->withLightDim);
    }
    fs::remove_all(dir);
}

TEST_F(FrameTest, TheComicEndsInTheFirstIsland) {
    auto engine = Launch();
    engine->RunFrames(2);
    ASSERT_EQ(engine->scenes().active().name, "Scene_Comic");
    engine->RunSeconds(12);
    EXPECT_EQ(engine->scenes().active().name, "GameScene");
    EXPECT_EQ(engine->scenes().active().buildIndex, 1);
}

TEST_F(FrameTest, AStoredIslandOutsideTheBuildPlaysTheFirstIsland) {
    // The first island has build index 1, so 0 and -3 lie below the islands and 4 and 99 beyond
    // the end of the list. Each one must fall back to index 1 and name the key in the log.
    for (int stored : {0, -3, 4, 99}) {
        auto engine = Launch();
        engine->prefs().SetInt("isComicShown", 1);
        DataManager::instance->buildLvIndex = stored;
        LogCapture log;
        engine->RunFrames(2);
        EXPECT_EQ(engine->scenes().active().name, "GameScene") << stored;
        EXPECT_TRUE(log.Contains("buildLvIndex")) << stored;
    }
}

TEST_F(FrameTest, ALevelOpenedOnItsOwnKeepsItsCopyAndLoadsNothing) {
    // The engine is built by hand, without Launch, for two reasons: the values have to be in the
    // store before the scene creates its DataManager, and the start-up scene must not take part.
    // Since the decision belongs to that scene, three frames later the island is unchanged and
    // isComicShown still reads 0.
    Engine engine(OnFixtures());
    ASSERT_TRUE(engine.scenes().LoadBuildList());
    engine.prefs().SetInt("buildLvIndex", 2);
    engine.prefs().SetString("currentCoin", "1234");
    ASSERT_TRUE(engine.scenes().LoadSceneNow("MarketScene"));
    ASSERT_NE(DataManager::instance, nullptr);
    EXPECT_EQ(DataManager::instance->currentCoin, 1234) << "the copy loaded the store";
    EXPECT_EQ(DataManager::instance->buildLvIndex, 2);
    engine.RunFrames(3);
    EXPECT_EQ(engine.scenes().active().name, "MarketScene");
    EXPECT_EQ(engine.prefs().GetInt("isComicShown"), 0);
}

TEST_F(FrameTest, CopiesInALaterSceneRemoveThemselvesAndTheInstancesKeepTheirValues) {
    auto engine = Launch();
    engine->prefs().SetInt("isComicShown", 1);
    DataManager* data = DataManager::instance;
    SoundManager* sound = SoundManager::instance;
    // These values are set on the living instance before the island loads. Index 2 sends the game
    // to MarketScene, whose own manager copies could overwrite the fields if they were allowed to
    // take over.
    data->buildLvIndex = 2;
    data->currentCoin = 55;
    // Two frames are enough to reach the island in the other tests. The third gives the copies a
    // frame to disappear before the objects are counted.
    engine->RunFrames(3);
    ASSERT_EQ(engine->scenes().active().name, "MarketScene");
    EXPECT_EQ(DataManager::instance, data);
    EXPECT_EQ(SoundManager::instance, sound);
    EXPECT_EQ(data->buildLvIndex, 2) << "the copy's own value never reaches the instance";
    EXPECT_EQ(data->currentCoin, 55);
    EXPECT_EQ(engine->FindObjectsOfType<DataManager>(true).size(), 1u);
    EXPECT_EQ(engine->FindObjectsOfType<SoundManager>(true).size(), 1u);
}

// --- Stored values --------------------------------------------------------------------------

TEST_F(FrameTest, LoadDataReadsOnlyOneAsOffAndSaveWritesEverythingBack) {
    Engine engine;
    PreferenceStore& p = engine.prefs();
    p.SetInt("sfx", 1);
    p.SetInt("music", 2);           // not 1: on
    p.SetString("Vibration", "1");  // another type: the default, on
    p.SetString("currentCoin", "77");
    p.SetInt("currentGem", 9);
    p.SetInt("buildLvIndex", 3);
    // Adding the component already loads the store, so the values above must be written first and
    // the fields can be checked without running a frame.
    auto& data = engine.CreateObject("data").AddComponent<DataManager>();
    EXPECT_TRUE(data.m_isSfxOff);
    EXPECT_FALSE(data.m_isMusicOff);
    EXPECT_FALSE(data.m_isVibrationOff);
    EXPECT_EQ(data.currentCoin, 77);
    EXPECT_EQ(data.currentGem, 9);
    EXPECT_EQ(data.buildLvIndex, 3);

    p.DeleteAll();  // a wipe leaves the in-memory values; the next Save writes them back
    // The smallest 64-bit value shows that the balance is written as text over the full signed
    // range. Reading it back is another matter: a negative balance loads as 0.
    data.currentCoin = std::numeric_limits<int64_t>::min();
    data.Save();
    p.Tick(0);  // the end of the frame
    EXPECT_FALSE(p.HasPendingChanges()) << "Save flushes at the end of the frame";
    // The default of -1 tells a stored 0 from a missing key. After DeleteAll, a plain GetInt would
    // give 0 for a flag that Save had forgotten to write.
    EXPECT_EQ(p.GetInt("sfx", -1), 1);
    EXPECT_EQ(p.GetInt("music", -1), 0);
    EXPECT_EQ(p.GetInt("Vibration", -1), 0);
    EXPECT_EQ(p.GetString("currentCoin"), "-9223372036854775808");
    EXPECT_EQ(p.GetInt("currentGem"), 9);
    EXPECT_FALSE(p.HasKey("buildLvIndex")) << "the level index is written only by SaveLastScene";

    data.SaveCoin(42);
    EXPECT_EQ(data.currentCoin, 42);
    EXPECT_EQ(p.GetString("currentCoin"), "42");
    EXPECT_TRUE(p.HasPendingChanges()) << "SaveCoin does not flush";
}

TEST_F(FrameTest, StoredCoinTextParsesAsASigned64BitWholeNumberOrReadsAsZero) {
    struct Case {
        const char* text;
        int64_t coins;
    } cases[] = {
        {"0", 0},
        {"1500", 1500},
        {"  42\t", 42},
        {"+7", 7},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-42", 0},  // a whole number, but no balance play saves: reported, starts at 0
        {"-9223372036854775808", 0},
        {"9223372036854775808", 0},  // one past the largest
        {"abc", 0},
        {"", 0},
        {"12abc", 0},
        {"1.5", 0},
        {"1 000", 0},
        {"+-3", 0},
        {"--3", 0},
        {"0x10", 0},
    };
    // Every text gets a new engine and log capture, so a message from one rejected balance can't
    // satisfy the check for the next. Accepted texts may have surrounding white space and one
    // sign; anything else around the digits rejects the whole text, so 12abc doesn't read as 12.
    for (const Case& c : cases) {
        Engine engine;
        engine.prefs().SetString("currentCoin", c.text);
        LogCapture log;
        auto& data = engine.CreateObject("data").AddComponent<DataManager>();
        EXPECT_EQ(data.currentCoin, c.coins) << '"' << c.text << '"';
        // A result of 0 from any text but "0" is taken as a rejection, which must be logged and
        // must leave the stored text alone. Another spelling of a valid zero, such as "+0", can't
        // be added to the table without changing this condition.
        if (c.coins == 0 && std::string_view(c.text) != "0") {
            EXPECT_TRUE(log.Contains("currentCoin")) << "a bad balance is reported: " << c.text;
            EXPECT_EQ(engine.prefs().GetString("currentCoin"), c.text)
                << "kept until the next write";
        }
    }
}

TEST_F(FrameTest, ACoinBalanceStoredAsAnIntegerIsKept) {
    Engine engine;
    engine.prefs().SetInt("currentCoin", 2500);
    LogCapture log;
    auto& data = engine.CreateObject("data").AddComponent<DataManager>();
    EXPECT_EQ(data.currentCoin, 2500);
    data.Save();
    EXPECT_EQ(engine.prefs().GetString("currentCoin"), "2500") << "mended to text on save";

    // Writing an integer replaces the text that Save has just stored under the same key. LoadData
    // is called by hand because the component already exists and did its first load when it was
    // added.
    engine.prefs().SetInt("currentCoin", -7);
    data.LoadData();
    EXPECT_EQ(data.currentCoin, 0) << "below 0 as an integer too";
    EXPECT_TRUE(log.Contains("\"currentCoin\" is negative (-7)"));
}

TEST_F(FrameTest, ACoinBalanceStoredAsAFloatReadsAsZero) {
    Engine engine;
    // A float isn't cut down to 12 coins: unlike an integer, this type is refused outright and
    // reported.
    engine.prefs().SetFloat("currentCoin", 12.5f);
    LogCapture log;
    auto& data = engine.CreateObject("data").AddComponent<DataManager>();
    EXPECT_EQ(data.currentCoin, 0);
    EXPECT_TRUE(log.Contains("currentCoin"));
}

// --- Amount formatting ----------------------------------------------------------------------

TEST_F(FrameTest, CoinFormattingCutsDigitsAndSwitchesUnitAt900) {
    // Each unit is worth 1000 of the one before, and the next unit takes over at 900 of the
    // current one: 899999 is 899.9k, but 900000 is 0.9M. One decimal is kept and the rest cut off,
    // not rounded, so 1999 gives 1.9k. Plain amounts are the exception, staying whole up to 999.
    // Negative amounts are written in full without a unit.
    struct Case {
        int64_t amount;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-5000, "-5000"},
        {-1, "-1"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
        {900, "900"},
        {999, "999"},
        {1000, "1k"},
        {1049, "1k"},
        {1150, "1.1k"},
        {1999, "1.9k"},
        {12345, "12.3k"},
        {100000, "100k"},
        {899999, "899.9k"},
        {900000, "0.9M"},
        {999999, "0.9M"},
        {1234567, "1.2M"},
        {123456789, "123.4M"},
        {900000000, "0.9B"},
        {2147483648, "2.1B"},
        {1'000'000'000'000, "1T"},
        {1'000'000'000'000'000, "1aa"},
        {std::numeric_limits<int64_t>::max(), "9.2ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataManager::CoinFormatting(c.amount), c.text) << c.amount;
}

// The unit is chosen from the unrounded amount. 9999.996 is below 10000, so it takes the small
// path and rounds to "10000", while exactly 10000 becomes "10k". From there on isPopUp makes no
// difference.
TEST_F(FrameTest, CoinFormattingOfFloatsShowsSmallAmountsPlainOrWithUpToTwoDecimals) {
    // The edge rows pin down odd inputs. 1.005f lies slightly below 1.005 in binary and still
    // rounds up to 1.01. Infinity is shown as the largest float, about 340.28 times 10 to the
    // 36th, hence "340.2ah". Below the range of a 32-bit integer the whole-number form stops at
    // -2147483648.
    struct Case {
        float amount;
        // For amounts under 10000, true rounds to at most two decimals, drops the zero before the
        // separator and shows nothing at all for an amount that rounds to 0. False cuts toward
        // zero to a whole number, so -2.7 gives -2.
        bool isPopUp;
        const char* text;
    } cases[] = {
        {0, true, ""},
        {0.5f, true, ".5"},
        {0.004f, true, ""},
        {1.25f, true, "1.25"},
        {1.005f, true, "1.01"},
        {2.5f, true, "2.5"},
        {3, true, "3"},
        {12.3456f, true, "12.35"},
        {9999.996f, true, "10000"},
        {-0.5f, true, "-.5"},
        {-2.345f, true, "-2.35"},
        {2.7f, false, "2"},
        {-2.7f, false, "-2"},
        {9999.9f, false, "9999"},
        {-1e20f, false, "-2147483648"},
        {10000, true, "10k"},
        {10000, false, "10k"},
        {12345, true, "12.3k"},
        {900000, false, "0.9M"},
        {std::numeric_limits<float>::infinity(), false, "340.2ah"},
        {std::numeric_limits<float>::quiet_NaN(), true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataManager::CoinFormatting(c.amount, c.isPopUp), c.text)
            << c.amount << " " << c.isPopUp;
}

// Both overloads have to follow the separator, in the unit form as well as the plain decimal form.
// An amount without a decimal digit, such as 1000, must not gain a trailing comma.
TEST_F(FrameTest, CoinFormattingUsesThePlatformDecimalSeparator) {
    ScopedDecimalSeparator comma(",");
    EXPECT_EQ(DataManager::CoinFormatting(int64_t{1150}), "1,1k");
    EXPECT_EQ(DataManager::CoinFormatting(int64_t{1000}), "1k");
    EXPECT_EQ(DataManager::CoinFormatting(1.25f, true), "1,25");
    EXPECT_EQ(DataManager::CoinFormatting(12345.0f, false), "12,3k");
}

TEST_F(FrameTest, ScoreNamesRunFromNothingThroughBz) {
    const auto& names = DataManager::ScoreNames();
    // One empty name, then k, M, B and T, then 26 names from aa to az and 26 from ba to bz: 1 + 4
    // + 26 + 26 = 57. The position is the power of 1000, so aa at 5 stands for 10 to the 15th,
    // matching the "1aa" expected above.
    ASSERT_EQ(names.size(), 57u);
    EXPECT_EQ(names[0], "");
    EXPECT_EQ(names[4], "T");
    EXPECT_EQ(names[5], "aa");
    EXPECT_EQ(names[6], "ab");
    EXPECT_EQ(names[30], "az");
    EXPECT_EQ(names[31], "ba");
    EXPECT_EQ(names[56], "bz");
}

TEST_F(FrameTest, ThePointerIsOverTheUserInterfaceOnlyOnAHitTakingGraphic) {
    Engine engine;
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& button = engine.CreateObject("Button", &canvas.transform());
    button.AddComponent<RectTransform>().sizeDelta = {200, 200};
    Image& image = button.AddComponent<Image>();
    engine.RunFrames(1);
    const Vector2 centre = engine.input().screenSize * 0.5f;
    // The first and third rows use the same position and differ only in raycastTarget, which shows
    // that lying under the pointer isn't enough. The second row moves the pointer to a corner
    // outside the 200 by 200 button.
    struct Case {
        Vector2 pointer;
        bool raycastTarget;
        bool over;
    } cases[] = {{centre, true, true}, {{2, 2}, true, false}, {centre, false, false}};
    for (const Case& c : cases) {
        image.raycastTarget = c.raycastTarget;
        engine.input().SetPointerPosition(c.pointer);
        // A frame is run after each change so that the query sees the new pointer position and
        // target flag. DataManager and GameManager each offer the query and must agree.
        engine.RunFrames(1);
        EXPECT_EQ(DataManager::IsPointerOverUIObject(), c.over)
            << c.pointer.x << " " << c.raycastTarget;
        EXPECT_EQ(GameManager::IsPointerOverUIObject(), c.over);
    }
}

// --- Sound and haptics ----------------------------------------------------------------------

TEST_F(FrameTest, SoundStartsTheMusicUnlessMutedAndTheMusicRunsAcrossLoads) {
    {
        auto engine = Launch();
        SoundManager* sound = SoundManager::instance;
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->m_sfx_isOff);
        EXPECT_FALSE(sound->m_music_isOff);
        EXPECT_TRUE(sound->musicSource->isPlaying());
        EXPECT_EQ(Played(*engine, "music"), 1);
        engine->RunFrames(2);  // into the comic
        ASSERT_EQ(engine->scenes().active().name, "Scene_Comic");
        EXPECT_TRUE(sound->musicSource->isPlaying());
        EXPECT_EQ(Played(*engine, "music"), 1) << "a scene load does not restart the music";
    }
    {
        // Launch can't be used here, since the mute flags must be in the store before the scene
        // brings up the managers.
        Engine engine(OnFixtures());
        ASSERT_TRUE(engine.scenes().LoadBuildList());
        engine.prefs().SetInt("music", 1);
        engine.prefs().SetInt("sfx", 1);
        ASSERT_TRUE(engine.scenes().LoadSceneNow("Startup"));
        SoundManager* sound = SoundManager::instance;
        EXPECT_TRUE(sound->m_sfx_isOff);
        EXPECT_TRUE(sound->m_music_isOff);
        EXPECT_FALSE(sound->musicSource->isPlaying());
        sound->PlaybuttonSound();
        sound->RandomizeSfx({"box"});
        // The total is checked, not a single clip, so this also proves that the muted music wasn't
        // started during the load. In the unmuted case above that start is recorded as one play.
        EXPECT_EQ(engine.audio().played().size(), 0u) << "muted effects play nothing";
    }
}

TEST_F(FrameTest, EffectsPlayAsOneShotsAtARandomQuietVolume) {
    auto engine = Launch();
    SoundManager* sound = SoundManager::instance;
    // Removes the music start recorded during Launch, so the 50 entries expected below are the
    // money sounds alone. The volume is random, and repeating the call makes a value outside 0.2
    // to 0.4 likely to show up.
    engine->audio().ClearPlayed();
    for (int i = 0; i < 50; ++i)
        sound->PlayMoneySound();
    sound->PlaySingle("");  // an empty clip is nothing
    auto played = engine->audio().played();
    ASSERT_EQ(played.size(), 50u);
    const float musicGain = 1;  // the effect source's own volume
    for (const auto& p : played) {
        EXPECT_EQ(p.clip, "money");
        EXPECT_GE(p.volume, 0.2f * musicGain);
        EXPECT_LE(p.volume, 0.4f * musicGain);
    }
    // A table of member function pointers runs the same check on each named effect. The record is
    // cleared before each call, so entry 0 belongs to the method under test.
    struct Case {
        void (SoundManager::*play)();
        const char* clip;
    } named[] = {{&SoundManager::PlaybuttonSound, "button"},
                 {&SoundManager::PlayBoxSound, "box"},
                 {&SoundManager::PlayMissionCompletedSound, "missionCompleted"},
                 {&SoundManager::PlayBubbleSound, "bubble"},
                 {&SoundManager::PlayUpgradeSound, "upgrade"}};
    for (const Case& c : named) {
        engine->audio().ClearPlayed();
        (sound->*c.play)();
        ASSERT_EQ(engine->audio().played().size(), 1u) << c.clip;
        EXPECT_EQ(engine->audio().played()[0].clip, c.clip);
    }
}

TEST_F(FrameTest, RandomizedEffectsKeepTheirPitchOnTheSourceAndAnEmptyListPlaysNothing) {
    auto engine = Launch();
    SoundManager* sound = SoundManager::instance;
    engine->audio().ClearPlayed();
    sound->RandomizeSfx({});
    EXPECT_EQ(engine->audio().played().size(), 0u);
    // This path plays at full volume, 1.0, and varies the pitch by up to 5 percent either way,
    // while the named effects vary the volume instead.
    sound->RandomizeSfx({"box", "bubble"});
    float pitch = sound->efxSource->pitch;
    EXPECT_GE(pitch, 0.95f);
    EXPECT_LE(pitch, 1.05f);
    ASSERT_EQ(engine->audio().played().size(), 1u);
    EXPECT_FLOAT_EQ(engine->audio().played()[0].volume, 1.0f);
    // The record isn't cleared in between, so entry 0 is the randomized effect and entry 1 is this
    // box sound. It sets no pitch of its own and inherits the one left on the shared effect
    // source.
    sound->PlayBoxSound();
    EXPECT_FLOAT_EQ(engine->audio().played()[1].pitch, pitch)
        << "the pitch stays for later effects";
}

TEST_F(FrameTest, VibrationsGoThroughTheHapticSwitch) {
    auto engine = Launch();
    SoundManager* sound = SoundManager::instance;
    sound->PlayVibrationLight();
    sound->PlayVibrationMedium();
    sound->PlayVibrationHeavy();
    Haptics::SetEnabled(false);
    // Light is requested twice, but the count below is 1, because this second request comes after
    // the switch was turned off and must not be recorded.
    sound->PlayVibrationLight();
    auto* rec = Haptics::recording();
    EXPECT_EQ(rec->count(HapticImpact::Light), 1);
    EXPECT_EQ(rec->count(HapticImpact::Medium), 1);
    EXPECT_EQ(rec->count(HapticImpact::Heavy), 1);
}

// --- Settings toggles -----------------------------------------------------------------------

class SettingsTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        engine = Launch();
        // This is set after the launch but before the first frame, in time for the start-up
        // decision. The comic is skipped, and with nothing else stored the level index is 1, which
        // leads to GameScene.
        engine->prefs().SetInt("isComicShown", 1);
        engine->RunFrames(2);  // into the fixture's island, with its settings panel
        ASSERT_EQ(engine->scenes().active().name, "GameScene");
        game = engine->FindObjectOfType<GameManager>();
        ASSERT_NE(game, nullptr);
        engine->audio().ClearPlayed();
    }
    void TearDown() override {
        // The engine is a member and would outlive the test body, so it is destroyed here before
        // the base class checks that the manager instances are gone.
        engine.reset();
        FrameTest::TearDown();
    }
    // The name must be that of an object directly under Canvas/Settings in the active scene. The
    // returned reference belongs to that scene and is dead after Restart or another load, so look
    // the toggle up again.
    ToggleButton& Toggle(const char* name) {
        GameObject* o = engine->scenes().active().FindPath(std::string("Canvas/Settings/") + name);
        return *o->GetComponent<ToggleButton>();
    }
    // Reloads the island the way RestartGame does and runs its first frame.
    void Restart() {
        // The reload replaces the GameManager, which is why the pointer is fetched again
        // afterwards. DataManager survives it, so fields set on its instance before this call are
        // what the new island sees.
        game->RestartGame();
        engine->RunFrames(1);
        game = engine->FindObjectOfType<GameManager>();
        ASSERT_NE(game, nullptr);
    }
    // The knob rests at x 74 when the setting is on and at x -74 when it is off, with y 4 in both
    // cases. Values in between mean that it is sliding.
    static Vector2 Knob(ToggleButton& t) {
        return t.buttonCirle->GetComponent<RectTransform>()->anchoredPosition;
    }

    std::unique_ptr<Engine> engine;
    // Owned by the active scene. Restart renews it, but after any other scene load it points to a
    // destroyed object.
    GameManager* game = nullptr;
};

TEST_F(SettingsTest, OpeningSettingsPausesWithOneSoundAndOneLightVibrationAndClosingResumes) {
    game->ShowSetting();
    EXPECT_TRUE(game->SettingPanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(Played(*engine, "button"), 1);
    EXPECT_EQ(Haptics::recording()->count(HapticImpact::Light), 1);
    Time::SetTimeScale(0.5f);
    game->HideSetting();
    EXPECT_FALSE(game->SettingPanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1) << "exactly 1, whatever it was";
    EXPECT_EQ(Played(*engine, "button"), 2);
    EXPECT_EQ(Haptics::recording()->count(HapticImpact::Light), 1) << "no vibration on closing";
}

TEST_F(SettingsTest, FirstLaunchShowsEveryToggleOnWithTheKnobRightAndAGreenTrack) {
    game->ShowSetting();
    for (const char* name : {"Sfx", "Music", "Vibration"}) {
        ToggleButton& t = Toggle(name);
        // The flag is inverted compared with the label: isOff false is the "ON" state, which is
        // also what an empty store gives.
        EXPECT_FALSE(t.isOff) << name;
        EXPECT_EQ(t.statusText->text, "ON") << name;
        EXPECT_EQ(Knob(t), (Vector2{74, 4})) << name;
        EXPECT_EQ(t.baseImage->color, (Color{0, 0.9f, 0, 0.9f})) << name;
    }
}

TEST_F(SettingsTest, TurningEffectsOffIsSilentSlidesOnRealTimeWhilePausedAndStoresTheFlag) {
    game->ShowSetting();
    engine->audio().ClearPlayed();
    ToggleButton& sfx = Toggle("Sfx");
    // The tap changes the saved flag, the sound manager and the store at once; only the drawing
    // takes time. The checks up to the first RunFrames therefore see the new state while the knob
    // has yet to arrive.
    sfx.BtnTapped();
    EXPECT_TRUE(DataManager::instance->m_isSfxOff);
    EXPECT_TRUE(SoundManager::instance->m_sfx_isOff);
    EXPECT_EQ(engine->prefs().GetInt("sfx"), 1);
    EXPECT_TRUE(engine->prefs().HasPendingChanges()) << "a toggle does not flush";
    EXPECT_EQ(Played(*engine, "button"), 0) << "the tap that turns effects off makes no sound";
    EXPECT_FALSE(sfx.statusText->gameObject().activeSelf()) << "label hidden while sliding";

    // Opening the panel set the time scale to 0, so the slide can only advance on unscaled time.
    // Six frames at 60 per second are 0.1 s of its 0.25 s; the ten that follow bring the total to
    // about 0.27 s.
    engine->RunFrames(6);  // 0.1 s
    sfx.BtnTapped();       // within the slide: ignored
    EXPECT_TRUE(sfx.isOff);
    EXPECT_GT(Knob(sfx).x, -74);
    EXPECT_LT(Knob(sfx).x, 74);
    engine->RunFrames(10);  // past 0.25 s of real time with the game paused
    EXPECT_FALSE(sfx.isMoving);
    EXPECT_EQ(Knob(sfx), (Vector2{-74, 4}));
    EXPECT_EQ(sfx.statusText->text, "OFF");
    EXPECT_TRUE(sfx.statusText->gameObject().activeSelf());
    EXPECT_EQ(sfx.baseImage->color, (Color{0.9f, 0, 0, 0.9f}));

    sfx.BtnTapped();
    EXPECT_FALSE(SoundManager::instance->m_sfx_isOff);
    EXPECT_EQ(engine->prefs().GetInt("sfx", -1), 0);
    EXPECT_EQ(Played(*engine, "button"), 1) << "turning effects on plays the tap";
}

TEST_F(SettingsTest, TheMusicToggleStopsAndRestartsTheMusic) {
    game->ShowSetting();
    AudioSource& music = *SoundManager::instance->musicSource;
    ASSERT_TRUE(music.isPlaying());
    Toggle("Music").BtnTapped();
    EXPECT_FALSE(music.isPlaying()) << "paused at once";
    EXPECT_EQ(engine->prefs().GetInt("music"), 1);
    // Twenty frames are about 0.33 s, longer than the 0.25 s slide. Without them the second tap
    // would fall inside the slide and be ignored.
    engine->RunFrames(20);
    Toggle("Music").BtnTapped();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(engine->prefs().GetInt("music", -1), 0);
}

TEST_F(SettingsTest, TheVibrationToggleFlipsTheHapticSwitch) {
    game->ShowSetting();
    Toggle("Vibration").BtnTapped();
    EXPECT_FALSE(Haptics::IsEnabled());
    EXPECT_TRUE(DataManager::instance->m_isVibrationOff);
    EXPECT_EQ(engine->prefs().GetInt("Vibration"), 1);
    SoundManager::instance->PlayVibrationLight();
    EXPECT_EQ(Haptics::recording()->count(HapticImpact::Light), 1) << "only the panel's opening";
    engine->RunFrames(20);
    Toggle("Vibration").BtnTapped();
    EXPECT_TRUE(Haptics::IsEnabled());
}

TEST_F(SettingsTest, ReopeningThePanelMidSlideRedrawsTheStoredState) {
    game->ShowSetting();
    ToggleButton& music = Toggle("Music");
    music.BtnTapped();
    // Three frames are 0.05 s, so the panel closes in the middle of the slide. Reopening has to
    // clear isMoving as well as redraw the knob and label, because a toggle left in that state
    // would ignore every later tap.
    engine->RunFrames(3);
    game->HideSetting();
    game->ShowSetting();
    EXPECT_FALSE(music.isMoving);
    EXPECT_TRUE(music.isOff);
    EXPECT_EQ(Knob(music), (Vector2{-74, 4}));
    EXPECT_EQ(music.statusText->text, "OFF");
    EXPECT_TRUE(music.statusText->gameObject().activeSelf());
    music.BtnTapped();  // not stuck
    EXPECT_FALSE(music.isOff);
}

TEST_F(SettingsTest, AStoredVibrationOffReachesTheSwitchOnTheSettingsFirstFrame) {
    // The flag is set on the instance that survives the reload. The second half clears it again
    // and finds haptics still off, since the island's start only applies the off state; turning
    // them on takes a tap on the toggle.
    DataManager::instance->m_isVibrationOff = true;
    Restart();
    EXPECT_FALSE(Haptics::IsEnabled());
    DataManager::instance->m_isVibrationOff = false;
    Restart();
    EXPECT_FALSE(Haptics::IsEnabled()) << "it never switches haptics on";
}

// --- Game flow ------------------------------------------------------------------------------

TEST_F(SettingsTest, TheLightDimRequestIsConsumedOnceAndARestartDoesNotShowItAgain) {
    EXPECT_FALSE(game->lightDimPanel->activeSelf());
    // The request must be made before the restart, as it is consumed when the island starts up.
    // The second Restart then finds the flag false and leaves the panel hidden.
    DataManager::instance->withLightDim = true;
    Restart();
    EXPECT_TRUE(game->lightDimPanel->activeSelf());
    EXPECT_FALSE(DataManager::instance->withLightDim);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    Restart();
    EXPECT_FALSE(game->lightDimPanel->activeSelf());
    EXPECT_EQ(engine->scenes().active().buildIndex, 1);
}

TEST_F(SettingsTest, LevelCompletedMovesOnAfterFiveScaledSecondsAndWrapsAfterTheLastScene) {
    // Four entries give the indices 0 to 3. From 3 the next index would be 4, past the end, and
    // play returns to 1, not to 0, because entry 0 is the start-up scene.
    engine->scenes().SetBuildList({"Startup", "GameScene", "MarketScene", "GameScene"});
    struct Case {
        int from, next;
    } cases[] = {{1, 2}, {2, 3}, {3, 1}};
    for (const Case& c : cases) {
        // Overwriting the index in place makes the same loaded island pose as each position in the
        // list, so no scene load is needed per case.
        engine->scenes().active().buildIndex = c.from;
        LogCapture log;
        game->LevelCompleted();
        EXPECT_TRUE(log.Contains("LevelCompleted"));
        EXPECT_TRUE(game->winPanel->activeSelf());
        EXPECT_EQ(DataManager::instance->buildLvIndex, c.next) << c.from;
        EXPECT_EQ(engine->prefs().GetInt("buildLvIndex"), c.next) << c.from;
        // Drops the delayed scene load that LevelCompleted has just scheduled. Left pending, it
        // could fire during the timing check below and change the scene too early.
        game->CancelInvoke();
        game->winPanel->SetActive(false);
    }

    engine->scenes().active().buildIndex = 1;
    LogCapture log;
    game->LevelCompleted();
    Time::SetTimeScale(0);
    engine->RunSeconds(10);
    EXPECT_EQ(engine->scenes().active().name, "GameScene") << "frozen while paused";
    EXPECT_NE(engine->FindObjectOfType<GameManager>(), nullptr);
    Time::SetTimeScale(1);
    // The ten paused seconds count for nothing, so the delay still has its full 5 s to run. At 4.9
    // s the island must still be there, and 0.2 s later, at 5.1 s, the load has happened.
    engine->RunSeconds(4.9f);
    EXPECT_NE(engine->FindObjectOfType<GameManager>(), nullptr);
    engine->RunSeconds(0.2f);
    EXPECT_EQ(engine->scenes().active().name, "MarketScene");
}

// --- Loading screen -------------------------------------------------------------------------

constexpr const char* kLoading = R"({
  "name": "Loading",
  "objects": [
    {"name": "Canvas", "components": [{"$type": "Canvas"}], "children": [
      {"name": "Bar", "components": [{"$type": "RectTransform"}, {"$type": "Image", "fillAmount": 0}]},
      {"name": "Runner", "components": [{"$type": "RectTransform", "anchoredPosition": [-190, 10]}, {"$type": "Image"}]}
    ]},
    {"name": "Loading", "components": [{"$type": "Loading", "LoadingBarFill": "Canvas/Bar", "runningSprite": "Canvas/Runner"}]}
  ]
})";

TEST_F(FrameTest, TheLoadingBarFillsInTwoSecondsAndTheIslandFollowsAfterFour) {
    // Index 5 lies outside the fixture's build list and must end in the first island, just as a
    // bad stored index does at start-up.
    struct Case {
        int sceneId;
        const char* scene;
    } cases[] = {{2, "MarketScene"}, {1, "GameScene"}, {5, "GameScene"}};
    for (const Case& c : cases) {
        auto engine = Launch();
        // Lets the start-up scene make its decision and its own load first, so that neither can
        // interfere once the loading screen is in place.
        engine->RunFrames(2);
        DataManager::instance->buildLvIndex = c.sceneId;
        ASSERT_TRUE(engine->scenes().LoadSceneFromText(kLoading, "loading.json"));
        Loading* loading = engine->FindObjectOfType<Loading>();
        Image* bar = loading->LoadingBarFill.get();
        Transform& runner = loading->runningSprite->transform();
        // Frames of exactly 1/32 s, so the two seconds end on a frame.
        const float dt = 1.0f / 32;
        int frames = 0;
        // The frame limit equals 12.5 s and keeps a bar that stops filling from hanging the test.
        // The counter runs on into the second loop, so both times are measured from the start of
        // the loading scene.
        while (bar->fillAmount < 1 && frames < 400) {
            engine->Step(dt);
            ++frames;
        }
        EXPECT_NEAR(frames * dt, 2.5f + dt, 2 * dt) << "0.5 s wait, then 2 s of fill";
        EXPECT_FLOAT_EQ(loading->startX, -190);
        // The runner moves with the fill: at a full bar it has covered 380 units, from -190 to
        // 190, and its height is unchanged.
        EXPECT_FLOAT_EQ(runner.localPosition.x, -190 + 380);
        EXPECT_FLOAT_EQ(runner.localPosition.y, 10);
        // The file is parsed on a background thread; let it finish so the frames decide.
        engine->scenes().WaitForBackgroundLoad();
        ASSERT_GE(loading->operation()->progress, 0.9f);
        EXPECT_EQ(engine->scenes().active().name, "Loading") << "activation is held back";
        // The file is already parsed at this point, so what remains is the minimum display time.
        // At 1/32 s a frame, 4 s are 128 frames; leaving earlier would fail the check below.
        while (engine->scenes().active().name == "Loading" && frames < 400) {
            engine->Step(dt);
            ++frames;
        }
        EXPECT_GE(frames * dt, 4.0f) << c.sceneId;
        EXPECT_EQ(engine->scenes().active().name, c.scene) << c.sceneId;
    }
}

// --- Comic ----------------------------------------------------------------------------------

// A comic with `first` panels on page 1 and `second` on page 2, built in code.
struct Comic {
    // These pointers refer to objects in the engine's scene. Once the comic has loaded the next
    // scene they must no longer be used.
    ComicControl* control;
    Image* firstBackground;
    Image* secondBackground;
};

// The page lists and backgrounds are filled in after the component has been added, which works
// because the comic begins on the first frame. Changes to its settings likewise belong between
// this call and the first RunFrames.
Comic BuildComic(Engine& engine, int first, int second) {
    GameObject& canvas = engine.CreateObject("Canvas");
    auto image = [&](const std::string& name) -> Image& {
        GameObject& o = engine.CreateObject(name, &canvas.transform());
        o.AddComponent<RectTransform>();
        return o.AddComponent<Image>();
    };
    Image& bg1 = image("bg1");
    Image& bg2 = image("bg2");
    bg2.gameObject().SetActive(false);
    auto& control = engine.CreateObject("Comic").AddComponent<ComicControl>();
    for (int i = 0; i < first; ++i)
        control.firstPageImages.push_back(&image("p1-" + std::to_string(i)));
    for (int i = 0; i < second; ++i)
        control.secondPageImages.push_back(&image("p2-" + std::to_string(i)));
    control.firstBackgroundImage = &bg1;
    control.secondBackgroundImage = &bg2;
    return {&control, &bg1, &bg2};
}

TEST_F(FrameTest, TheComicPlaysBothPagesOnItsTimelineAndThenLoadsBuildIndexOne) {
    Engine engine(OnFixtures());
    ASSERT_TRUE(engine.scenes().LoadBuildList());
    Comic comic = BuildComic(engine, 3, 3);
    engine.RunFrames(1);
    for (auto& img : comic.control->firstPageImages) {
        EXPECT_TRUE(img->gameObject().activeSelf());
        EXPECT_LE(img->color.a, 0.1f);
    }
    EXPECT_EQ(comic.firstBackground->color.a, 1) << "the backgrounds are left as they are";
    EXPECT_FALSE(comic.secondBackground->gameObject().activeSelf());
    // Page 1 complete after 0.2 * 2 + 0.5 = 0.9 s, shown 2 s, faded out by 3.2 s.
    engine.RunSeconds(1.0f);
    for (auto& img : comic.control->firstPageImages)
        EXPECT_EQ(img->color.a, 1);
    // The running time is now 3.3 s, just after the fade-out ends at 3.2 s and before the pause
    // ends at 3.7 s. The next two steps reach 3.8 s, with the second background active, and 4.3 s,
    // with its fade-in complete.
    engine.RunSeconds(2.3f);
    EXPECT_EQ(comic.firstBackground->color.a, 0);
    for (auto& img : comic.control->firstPageImages) {
        EXPECT_EQ(img->color.a, 0);
        EXPECT_TRUE(img->gameObject().activeSelf()) << "faded, not deactivated";
    }
    EXPECT_FALSE(comic.secondBackground->gameObject().activeSelf()) << "during the 0.5 s pause";
    engine.RunSeconds(0.5f);
    EXPECT_TRUE(comic.secondBackground->gameObject().activeSelf());
    engine.RunSeconds(0.5f);
    EXPECT_EQ(comic.secondBackground->color.a, 1);
    // The whole comic lasts about 7.1 s.
    engine.RunSeconds(2.6f);
    // At 6.9 s the objects' original scene is still active; 0.4 s later, at 7.3 s, the comic must
    // have moved on.
    EXPECT_EQ(engine.scenes().active().name, "Untitled");
    engine.RunSeconds(0.4f);
    EXPECT_EQ(engine.scenes().active().name, "GameScene");
}

TEST_F(FrameTest, AComicWithAnEmptyFirstPageAndNoPageTimeFadesOnlyTheBackground) {
    Engine engine(OnFixtures());
    ASSERT_TRUE(engine.scenes().LoadBuildList());
    Comic comic = BuildComic(engine, 0, 1);
    comic.control->pageDuration = 0;
    comic.secondBackground->gameObject().SetActive(true);  // visible in the scene: made clear first
    comic.secondBackground->color.a = 1;
    comic.control->nextSceneIndex = 2;
    engine.RunFrames(1);
    engine.RunSeconds(0.15f);
    EXPECT_LT(comic.firstBackground->color.a, 1) << "fading at once";
    engine.RunSeconds(0.2f);
    EXPECT_EQ(comic.firstBackground->color.a, 0);
    // About 0.85 s in, the 0.3 s fade-out and the 0.5 s pause are over and the fade-in has barely
    // begun. The background was set to alpha 1 above, so a low value here proves that it was
    // cleared first.
    engine.RunSeconds(0.5f);
    EXPECT_LT(comic.secondBackground->color.a, 0.5f) << "made transparent before its fade-in";
    engine.RunSeconds(1.2f);
    EXPECT_EQ(engine.scenes().active().name, "MarketScene");
}

TEST_F(FrameTest, AFadeInFrameThatOvershootsShowsFullOpacity) {
    Engine engine;
    Comic comic = BuildComic(engine, 1, 0);
    Image& panel = *comic.control->firstPageImages[0];
    comic.control->StopAllCoroutines();
    engine.RunFrames(1);
    // The comic starts its own sequence on the first frame, so it has to be stopped again after
    // that frame. Otherwise it would go on changing the same panel's alpha alongside the fade
    // started below.
    comic.control->StopAllCoroutines();
    panel.color.a = 0;
    comic.control->StartCoroutine(comic.control->FadeInSingleImage(&panel, 0.5f, 0));
    // 0.3 s of a 0.5 s fade is 60 percent of the way, so the panel must be more than half visible
    // but not yet opaque.
    engine.Step(0.3f);
    EXPECT_GT(panel.color.a, 0.5f);
    EXPECT_LT(panel.color.a, 1);
    engine.Step(0.3f);  // elapsed 0.6 of 0.5 on this frame: the curve holds at 1
    EXPECT_EQ(panel.color.a, 1);
}

}  // namespace
}  // namespace isle
