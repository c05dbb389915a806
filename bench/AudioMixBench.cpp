#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSynth.h"

namespace isle {
namespace {

// One device callback of 512 frames (11.6 ms of sound at 44.1 kHz) with N looping voices at
// an odd pitch, so every voice interpolates.
void BM_Mix512Frames(benchmark::State& state) {
    AudioSystem audio;
    auto clip = audio.FindClip(SoundSynth::Music);
    for (int i = 0; i < state.range(0); ++i)
        audio.Play(clip, {.volume = 0.1f, .pitch = 1.03f, .loop = true});
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        audio.Mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512 * state.range(0));
}
BENCHMARK(BM_Mix512Frames)->Arg(1)->Arg(8)->Arg(32);

}  // namespace
}  // namespace isle
