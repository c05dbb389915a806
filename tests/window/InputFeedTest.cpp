// The window's keyboard as the marketing scenes read it: main-row digits and letters reach the
// engine, number-pad keys never pass for digits. Built into isle_window_tests, which links the
// window library.

#include <gtest/gtest.h>

#include "app/window/InputFeed.h"
#include "platform/core/Input.h"

namespace isle {
namespace {

SDL_Event Key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

TEST(InputFeedKeys, MainRowDigitsAndLettersAreReadAndTheNumberPadIsNot) {
    EXPECT_EQ(InputFeed::KeyOf(SDLK_1), KeyCode::Alpha1);
    EXPECT_EQ(InputFeed::KeyOf(SDLK_0), KeyCode::Alpha0);
    EXPECT_EQ(InputFeed::KeyOf(SDLK_q), KeyCode::Q);
    for (SDL_Keycode pad : {SDLK_KP_0, SDLK_KP_1, SDLK_KP_5, SDLK_KP_9})
        EXPECT_EQ(InputFeed::KeyOf(pad), KeyCode::None) << pad;

    // A number-pad press reaches no key of the frame.
    InputFeed feed(nullptr, nullptr);
    InputState input;
    feed.Handle(Key(SDL_KEYDOWN, SDLK_KP_1), input);
    EXPECT_FALSE(input.keyDownThisFrame(KeyCode::Alpha1));
    feed.Handle(Key(SDL_KEYDOWN, SDLK_1), input);
    EXPECT_TRUE(input.keyDownThisFrame(KeyCode::Alpha1));
}

}  // namespace
}  // namespace isle
