// Feeds arbitrary bytes to the scene loader: it must refuse or accept, never crash; and a scene
// it accepts must run its first frames and copy its templates without crashing either.
//
// Byte mutations alone seldom keep a scene valid JSON, so half of the mutations work on the
// JSON structure instead: a member is removed, or a value becomes null, empty, zero or huge.
// Those are the odd but well-formed scenes that reach the components (a reference left out, an
// empty list, a zero time). tests/fixtures/fuzz_island.json is a small island to start from.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// The values of a JSON text and the members of its objects, as byte ranges.
class JsonSpans {
  public:
    struct Value {
        size_t begin, end;
    };
    struct Member {
        size_t begin, end;  // from the key's quote to the end of the value
    };

    explicit JsonSpans(std::string_view text) : s_(text) { ok_ = ParseValue(0); }
    bool ok() const { return ok_; }
    const std::vector<Value>& values() const { return values_; }
    const std::vector<Member>& members() const { return members_; }

  private:
    size_t Skip() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
            ++i_;
        return i_;
    }
    bool ParseString() {
        if (i_ >= s_.size() || s_[i_] != '"') return false;
        for (++i_; i_ < s_.size(); ++i_) {
            if (s_[i_] == '\\') {
                ++i_;
            } else if (s_[i_] == '"') {
                ++i_;
                return true;
            }
        }
        return false;
    }
    bool ParseValue(int depth) {
        if (depth > 64) return false;  // deep enough for any scene; keeps the stack small
        const size_t begin = Skip();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            if (Skip() < s_.size() && s_[i_] == '}') {
                ++i_;
            } else {
                for (;;) {
                    const size_t key = Skip();
                    if (!ParseString()) return false;
                    if (Skip() >= s_.size() || s_[i_] != ':') return false;
                    ++i_;
                    if (!ParseValue(depth + 1)) return false;
                    members_.push_back({key, i_});
                    if (Skip() >= s_.size()) return false;
                    if (s_[i_] == ',') {
                        ++i_;
                        continue;
                    }
                    if (s_[i_] != '}') return false;
                    ++i_;
                    break;
                }
            }
        } else if (c == '[') {
            ++i_;
            if (Skip() < s_.size() && s_[i_] == ']') {
                ++i_;
            } else {
                for (;;) {
                    if (!ParseValue(depth + 1)) return false;
                    if (Skip() >= s_.size()) return false;
                    if (s_[i_] == ',') {
                        ++i_;
                        continue;
                    }
                    if (s_[i_] != ']') return false;
                    ++i_;
                    break;
                }
            }
        } else if (c == '"') {
            if (!ParseString()) return false;
        } else {
            const size_t start = i_;
            while (i_ < s_.size() && std::strchr(",]} \n\r\t", s_[i_]) == nullptr)
                ++i_;
            if (i_ == start) return false;
        }
        values_.push_back({begin, i_});
        return true;
    }

    std::string_view s_;
    size_t i_ = 0;
    bool ok_ = false;
    std::vector<Value> values_;
    std::vector<Member> members_;
};

// One structural change of a valid JSON text; empty if there is nothing to change.
std::string MutateStructure(std::string_view text, std::minstd_rand& random) {
    JsonSpans spans(text);
    if (!spans.ok() || spans.values().size() < 2) return {};
    std::string out(text);
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    if (pick(3) == 0 && !spans.members().empty()) {
        // Remove a member with the comma that joins it to a neighbour.
        auto [begin, end] = spans.members()[pick(spans.members().size())];
        size_t after = end;
        while (after < out.size() && std::strchr(" \n\r\t", out[after]))
            ++after;
        if (after < out.size() && out[after] == ',') {
            end = after + 1;
        } else {
            size_t before = begin;
            while (before > 0 && std::strchr(" \n\r\t", out[before - 1]))
                --before;
            if (before > 0 && out[before - 1] == ',') begin = before - 1;
        }
        out.erase(begin, end - begin);
        return out;
    }
    static constexpr const char* kValues[] = {"null", "[]",  "[null]", "{}",   "0",    "-1",
                                              "0.5",  "1e9", "-1e9",   "\"\"", "true", "\"#x\""};
    // The first value recorded is the innermost first; the last is the whole document.
    auto [begin, end] = spans.values()[pick(spans.values().size() - 1)];
    if (pick(4) == 0) {
        out.insert(end, "," + out.substr(begin, end - begin));  // an element or member twice
        return out;
    }
    out.replace(begin, end - begin, kValues[pick(std::size(kValues))]);
    return out;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    std::minstd_rand random(seed);
    if (random() % 2 == 0) {
        std::string changed =
            MutateStructure(std::string_view(reinterpret_cast<const char*>(data), size), random);
        if (!changed.empty() && changed.size() <= maxSize) {
            std::memcpy(data, changed.data(), changed.size());
            return changed.size();
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static isle::Engine* engine = [] {
        isle::Log::SetSink([](isle::LogLevel, std::string_view) {});
        return new isle::Engine();
    }();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (engine->scenes().LoadSceneFromText(text, "fuzz.json", &error)) {
        // A scene that loads also runs a frame and copies its templates.
        engine->Step(1.0f / 60.0f);
        for (const auto& t : engine->scenes().active().templates())
            engine->Instantiate(*t);
        engine->Step(1.0f / 60.0f);
    }
    return 0;
}
