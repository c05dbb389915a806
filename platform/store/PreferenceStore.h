#pragma once
// Integer, float and string values by key, kept in memory and persisted to one SQLite file.
//
// Every read and write hits the in-memory map, on the calling thread, without touching disk.
// Save() hands a snapshot of what changed since the previous Save() to one background writer,
// which applies the snapshots in order, each as one transaction: after a crash at any moment
// the file holds exactly the state of some completed flush. Save() never waits for the disk.
//
// A file that is not a store (not SQLite, damaged, someone else's database, a header that no
// version of the game wrote) is moved aside as `<file>.corrupt-<n>` and the store starts empty;
// a file written by a newer version of the game (a store version a little above ours), or a
// place that cannot be opened, is left untouched and the store runs in memory. A
// store that reads but cannot be written (a read-only folder, a full disk, another process's
// exclusive lock, a foreign layout) is loaded and left untouched with saving off; each flush
// tries to open it again, and once it can be written the changes since are saved. Each case is
// reported once on the error log. Not thread-safe: use one store from one thread.
//
// One process per store file: the store holds a lock on `<file>.lock` (SaveLock) for its whole
// life. A store whose file another process holds loads the save read-only, leaves the file
// untouched and keeps saving off for its whole session (trying again later would write its
// changes over the other game's); heldBy() names the holder, so that a program can refuse to
// play on instead.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace isle {

class SaveLock;

class PreferenceStore {
  public:
    // In memory only: never touches disk, Save() only forgets what changed.
    PreferenceStore();
    // Opens the store file, or creates it and its directory.
    explicit PreferenceStore(std::filesystem::path file);
    // Flushes pending changes and waits until everything handed over is on disk.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key holds one type; reading it as another type gives the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // Setting a key replaces its value and its type.
    void SetInt(std::string_view key, int v);
    void SetFloat(std::string_view key, float v);
    void SetString(std::string_view key, std::string_view v);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Flush: queues the changes since the previous Save() for the writer and returns at once.
    void Save();
    // Flush at the next Tick() instead of now, so that every change made until then goes in the
    // same flush (the engine ticks the store at the end of each frame).
    void SaveOnNextTick() { saveOnTick_ = true; }
    // Once a frame, with the frame's seconds of play (unscaled game time): saves when asked to,
    // or once the oldest unsaved change has waited autoFlushSeconds of real time or
    // autoFlushPlaySeconds of play, whichever comes first.
    void Tick(float playSeconds);
    // Where the timed flush reads real time: the steady clock, unless a test sets its own.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    // Blocks until every flush handed over so far is on disk (or has failed and been logged).
    void WaitIdle();
    // True while there are changes that Save() has not handed over yet (whether or not a flush
    // at the next Tick() is asked for).
    bool HasPendingChanges() const;
    // False when running in memory: by choice, because the file could not be used, or while
    // saving is off because the file reads but cannot be written (until it can).
    bool IsPersistent() const;
    // When another process holds the file: its pid (0 if it has not said); nullopt otherwise.
    std::optional<long> heldBy() const;

    // What a crash can lose. The window plays at real time, so real time bounds it there; a run
    // faster than real time (headless) flushes after a minute of play at the latest, instead of
    // every few frames of it.
    float autoFlushSeconds = 2;       // real seconds, on the store's clock
    float autoFlushPlaySeconds = 60;  // seconds of play, as the engine's frames count them

    // Flushes handed over so far, timed or asked for (tests and benchmarks).
    uint64_t flushCount() const { return flushCount_; }

    // The file given to the constructor; empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }

    using Value = std::variant<int, float, std::string>;
    // Key to new value, or to nothing for a deleted key.
    using Changes = std::map<std::string, std::optional<Value>, std::less<>>;

  private:
    class Writer;

    const Value* Find(std::string_view key) const;
    void Set(std::string_view key, Value v);
    void NoteChange();  // before a change: starts the wait when nothing was pending
    void Open();

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    Changes changes_;        // since the previous Save()
    bool clearAll_ = false;  // DeleteAll() since the previous Save(); applied before changes_
    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
    std::chrono::steady_clock::time_point pendingSince_;  // when the oldest unsaved change came
    double pendingPlaySeconds_ = 0;  // play the oldest unsaved change has waited
    bool saveOnTick_ = false;        // SaveOnNextTick() since the previous Save()
    uint64_t flushCount_ = 0;
    std::optional<long> heldBy_;
    std::unique_ptr<SaveLock> lock_;  // released after writer_ has written its last flush
    std::unique_ptr<Writer> writer_;
};

}  // namespace isle
