#pragma once
// A sound as mono float samples at 44 100 Hz, in [-1, 1]. Clips are immutable once made and
// shared (std::shared_ptr<const AudioClip>) between the game and the mixer, so a clip stays
// alive while any voice still plays it.
//
// A silent clip has a length but no samples: where nobody listens (headless runs) voices still
// play, loop and end on time without the samples ever being made.

#include <string>
#include <vector>

namespace isle {

class AudioClip {
  public:
    static constexpr int SampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples)
        : name_(std::move(name)),
          samples_(std::move(samples)),
          count_(static_cast<int>(samples_.size())) {}
    // A silent clip of `sampleCount` samples.
    AudioClip(std::string name, int sampleCount)
        : name_(std::move(name)), count_(sampleCount > 0 ? sampleCount : 0) {}

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }  // empty when silent
    bool silent() const { return samples_.empty(); }
    int sampleCount() const { return count_; }
    float length() const { return static_cast<float>(count_) / SampleRate; }  // seconds

  private:
    std::string name_;
    std::vector<float> samples_;
    int count_ = 0;
};

}  // namespace isle
