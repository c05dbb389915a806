// Writes a preference store flush after flush until it is killed: the crash test in
// tests/platform/PreferenceStoreTest.cpp starts it and kills it at random moments.
//
//   store_writer_main FILE [FLUSHES]
//
// Prints "open K" once the store is open (K: the flush it holds), then "flushed K" each time
// flush K is on disk. Flush K leaves the store in state K, a rule the test mirrors in
// ExpectState(): every key is rewritten from K, so a flush torn in two would show keys of two
// different states, and every tenth flush starts with DeleteAll() so that a torn one would
// also show missing keys.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/store/PreferenceStore.h"

namespace {

constexpr int kInts = 200;
constexpr int kStrings = 20;
constexpr int kSometimes = 12;  // present in state K unless (K + n) % 3 == 0

#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored \
    "-Wrestrict"  // GCC 12 false positive on "literal" + string (PR 105329)
#endif
std::string Text(int k, int n) {
    return "k" + std::to_string(k) + "n" + std::to_string(n) +
           std::string((k * 7 + n * 13) % 400, static_cast<char>('a' + (k + n) % 26));
}

void WriteState(isle::PreferenceStore& store, int k) {
    if (k % 10 == 0) store.DeleteAll();
    store.SetInt("flush", k);
    for (int n = 0; n < kInts; ++n)
        store.SetInt("i" + std::to_string(n), k * kInts + n);
    store.SetFloat("f", static_cast<float>(k) + 0.5f);
    for (int n = 0; n < kStrings; ++n)
        store.SetString("s" + std::to_string(n), Text(k, n));
    for (int n = 0; n < kSometimes; ++n) {
        const std::string key = "d" + std::to_string(n);
        if ((k + n) % 3 != 0) {
            store.SetInt(key, k);
        } else {
            store.DeleteKey(key);
        }
    }
}
#pragma GCC diagnostic pop

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [FLUSHES]\n", argv[0]);
        return 2;
    }
    const long flushes = argc == 3 ? std::strtol(argv[2], nullptr, 10) : LONG_MAX;
    isle::PreferenceStore store{std::filesystem::path(argv[1])};
    if (!store.IsPersistent()) {
        std::fprintf(stderr, "store_writer_main: cannot use %s as a store\n", argv[1]);
        return 1;
    }
    int k = store.GetInt("flush");
    std::printf("open %d\n", k);
    std::fflush(stdout);
    for (long done = 0; done < flushes; ++done) {
        WriteState(store, ++k);
        store.Save();
        store.WaitIdle();
        std::printf("flushed %d\n", k);
        std::fflush(stdout);
    }
    return 0;
}
