// The SDL backend's keyboard: SDL's keys as the game's virtual keys, presses and held states,
// the focus, close requests.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform.h"
#include "sdl_test_support.h"

namespace plod {
namespace {

using namespace std::chrono_literals;

// Each case holds one SDL key down and then checks every virtual key, so a key that reaches the
// wrong virtual key, or two of them, fails here; only the matching key reads as held with exactly
// one press.
TEST_F(SdlBackend, EachSdlKeyIsItsVirtualKey) {
    const struct {
        SDL_Keycode code;
        VirtualKey key;
    } cases[] = {{SDLK_f, VirtualKey::F},
                 {SDLK_d, VirtualKey::D},
                 {SDLK_RIGHT, VirtualKey::Right},
                 {SDLK_LEFT, VirtualKey::Left},
                 {SDLK_ESCAPE, VirtualKey::Escape}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.code));
        pushKey(c.code, true);
        // Querying each key's presses here also empties its count, so the next case starts from
        // zero.
        for (VirtualKey key : kAllKeys) {
            EXPECT_EQ(isKeyHeld(key), key == c.key) << static_cast<int>(key);
            EXPECT_EQ(keyPresses(key), key == c.key ? 1 : 0) << static_cast<int>(key);
        }
        // Releasing the key leaves nothing held for the next case.
        pushKey(c.code, false);
        EXPECT_FALSE(isKeyHeld(c.key));
    }
}

// G, Space and F4 go down and stay down, yet no virtual key reads as held or pressed.
TEST_F(SdlBackend, KeysTheGameDoesNotReadChangeNothing) {
    pushKey(SDLK_g, true);
    pushKey(SDLK_SPACE, true);
    pushKey(SDLK_F4, true);
    for (VirtualKey key : kAllKeys) {
        EXPECT_FALSE(isKeyHeld(key));
        EXPECT_EQ(keyPresses(key), 0);
    }
}

// Each step becomes one pushKey call: Up is the only release, and Repeat is a down event carrying
// the repeat flag.
TEST_F(SdlBackend, PressesCountUpToDownTransitionsUntilTheQuery) {
    enum Step { Down, Up, Repeat };
    const struct {
        const char* name;
        std::vector<Step> steps;
        int presses;
        bool held;
    } cases[] = {
        {"nothing", {}, 0, false},
        {"down", {Down}, 1, true},
        {"down up", {Down, Up}, 1, false},
        {"two presses", {Down, Up, Down, Up}, 2, false},
        {"two presses, held", {Down, Up, Down}, 2, true},
        {"auto-repeat", {Down, Repeat, Repeat, Repeat}, 1, true},
        {"auto-repeat after release", {Down, Up, Repeat}, 1, false},
        {"up alone", {Up}, 0, false},
    };
    // In "auto-repeat", Down followed by three Repeats still counts 1 press and stays held, since
    // a repeat is not an up-to-down change. In "auto-repeat after release", a Repeat after Up
    // neither sets held nor adds a press.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (Step step : c.steps) pushKey(SDLK_f, step != Up, step == Repeat);
        EXPECT_EQ(isKeyHeld(VirtualKey::F), c.held);
        EXPECT_EQ(keyPresses(VirtualKey::F), c.presses);
        EXPECT_EQ(keyPresses(VirtualKey::F), 0) << "the query resets the count";
        // Each case ends with F released and its count read away, so the next case starts with F
        // up and at zero.
        pushKey(SDLK_f, false);
        keyPresses(VirtualKey::F);
    }
}

// D's down and up come after F's down; reading F's count leaves D's one press in place.
TEST_F(SdlBackend, AQueryResetsOnlyItsOwnKey) {
    pushKey(SDLK_f, true);
    pushKey(SDLK_d, true);
    pushKey(SDLK_d, false);
    EXPECT_EQ(keyPresses(VirtualKey::F), 1);
    EXPECT_TRUE(isKeyHeld(VirtualKey::F)) << "a query leaves the held state alone";
    EXPECT_EQ(keyPresses(VirtualKey::D), 1);
}

// The same query twice gives the same answer; only a key event changes it.
TEST_F(SdlBackend, HeldStateAnswersForTheMomentOfTheQuery) {
    pushKey(SDLK_RIGHT, true);
    EXPECT_TRUE(isKeyHeld(VirtualKey::Right));
    EXPECT_TRUE(isKeyHeld(VirtualKey::Right));
    pushKey(SDLK_RIGHT, false);
    EXPECT_FALSE(isKeyHeld(VirtualKey::Right));
}

// In the third case, the loss clears F, Right and D. F's later press counts for the new focus, and
// the late Gained does not clear it: F is held with 1 press, Right is up and D has 0. In the
// fourth case, keys held across Lost and Gained with no key event between are cleared.
TEST_F(SdlBackend, AFocusChangeClearsTheKeysOfTheFocusBeforeIt) {
    // SDL on X11 reports a regained focus some 200 ms late, after the first keys of the new
    // focus: a key event is already the sign that the window has the focus again.
    enum Kind { Down, Up, Lost, Gained };
    struct Event {
        Kind kind;
        SDL_Keycode code = SDLK_UNKNOWN;
    };
    const struct {
        const char* name;
        std::vector<Event> events;
        bool fHeld;
        int fPresses;
        bool rightHeld;
        int dPresses;
    } cases[] = {
        {"keys, then the focus lost",
         {{Down, SDLK_f}, {Down, SDLK_d}, {Up, SDLK_d}, {Down, SDLK_RIGHT}, {Lost}},
         false,
         0,
         false,
         0},
        {"the focus lost, keys, then the late regained focus",
         {{Lost}, {Down, SDLK_f}, {Down, SDLK_RIGHT}, {Down, SDLK_d}, {Up, SDLK_d}, {Gained}},
         true,
         1,
         true,
         1},
        {"keys, the focus lost, keys of the new focus, the late regained focus",
         {{Down, SDLK_f}, {Down, SDLK_RIGHT}, {Down, SDLK_d}, {Lost}, {Down, SDLK_f}, {Gained}},
         true,
         1,
         false,
         0},
        {"held over a loss and the regained focus",
         {{Down, SDLK_f}, {Down, SDLK_RIGHT}, {Lost}, {Gained}},
         false,
         0,
         false,
         0},
        {"the focus lost and regained, then keys",
         {{Down, SDLK_f},
          {Lost},
          {Gained},
          {Down, SDLK_RIGHT},
          {Up, SDLK_RIGHT},
          {Down, SDLK_RIGHT}},
         false,
         0,
         true,
         0},
        {"keys of the first focus before SDL reports it",
         {{Down, SDLK_f}, {Down, SDLK_d}, {Gained}},
         true,
         1,
         false,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Event& e : c.events) {
            // Key events go through pushKey; Lost and Gained go through pushWindowEvent as focus
            // window events.
            if (e.kind == Down || e.kind == Up)
                pushKey(e.code, e.kind == Down);
            else
                pushWindowEvent(e.kind == Lost ? SDL_WINDOWEVENT_FOCUS_LOST
                                               : SDL_WINDOWEVENT_FOCUS_GAINED);
        }
        EXPECT_EQ(isKeyHeld(VirtualKey::F), c.fHeld);
        EXPECT_EQ(keyPresses(VirtualKey::F), c.fPresses);
        EXPECT_EQ(isKeyHeld(VirtualKey::Right), c.rightHeld);
        EXPECT_EQ(keyPresses(VirtualKey::D), c.dPresses);

        // F is up as far as the game knows now, so going down again is a press.
        pushKey(SDLK_f, false);
        // Right is released too, so no key is still held when the next case starts.
        pushKey(SDLK_RIGHT, false);
        pushKey(SDLK_f, true);
        EXPECT_EQ(keyPresses(VirtualKey::F), 1);
        pushKey(SDLK_f, false);
        EXPECT_FALSE(isKeyHeld(VirtualKey::F));
    }
}

// A quit event and a window close event are queued, and keyPresses takes them in. Escape still
// counts no press, and F keeps its held state and its one press, so neither request touches the
// keys.
TEST_F(SdlBackend, CloseRequestsAreIgnored) {
    pushKey(SDLK_f, true);
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(keyPresses(VirtualKey::Escape), 0);
    // Still running, and the keys are as they were.
    EXPECT_TRUE(isKeyHeld(VirtualKey::F));
    EXPECT_EQ(keyPresses(VirtualKey::F), 1);
}

}  // namespace
}  // namespace plod
