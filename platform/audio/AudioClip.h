#pragma once
// A sound as mono float samples at 44 100 Hz, in [-1, 1]. Clips are immutable once made and
// shared (std::shared_ptr<const AudioClip>) between the game and the mixer, so a clip stays
// alive while any voice still plays it.

#include <string>
#include <vector>

namespace isle {

class AudioClip {
  public:
    static constexpr int SampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples)
        : name_(std::move(name)), samples_(std::move(samples)) {}

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int sampleCount() const { return static_cast<int>(samples_.size()); }
    float length() const { return static_cast<float>(samples_.size()) / SampleRate; }  // seconds

  private:
    std::string name_;
    std::vector<float> samples_;
};

}  // namespace isle
