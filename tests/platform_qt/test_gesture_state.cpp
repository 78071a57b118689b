// The rules of a gesture in progress, without a display: who holds the
// mouse and a key, when a gesture ends early, and which of a key's repeats
// are input.
#include "platform/qt/GestureState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using Widget = CGestureState::Widget;

// Stand-ins for widgets: only their addresses matter.
const char kSpin = 0;
const char kFader = 0;
const char kPopup = 0;
constexpr Widget spin = &kSpin;
constexpr Widget fader = &kFader;
constexpr Widget popup = &kPopup;
// Button values passed to Pressed; HeldButton must report the first of them, whichever it is.
constexpr int kLeft = 1;
constexpr int kRight = 2;

// One mouse event fed to the state. onHolder marks an event that belongs to the holder's gesture
// even when it arrives at another widget: fader with true in the cases is the event handed on to
// the page around. at is read only by Press and Lost steps, because Released takes no widget.
struct MouseStep {
  // Release is a button going up while another stays down; LastRelease is the last button going
  // up.
  enum Kind { Press, Release, LastRelease, Lost } kind;
  Widget at = nullptr;
  bool onHolder = false;
};

// Runs the steps; the widgets whose gesture the state ended, in order.
std::vector<Widget> Ended(CGestureState& state, const std::vector<MouseStep>& steps) {
  std::vector<Widget> ended;
  for (const MouseStep& s : steps) {
    // lost starts null, so a step that ends no gesture adds nothing to the list.
    Widget lost = nullptr;
    switch (s.kind) {
      case MouseStep::Press: lost = state.Pressed(s.at, s.onHolder, kLeft); break;
      case MouseStep::Release: lost = state.Released(s.onHolder, false); break;
      case MouseStep::LastRelease: lost = state.Released(s.onHolder, true); break;
      // InputLost answers only with a bool, unlike Pressed and Released, which return the widget
      // whose gesture ended, so the helper records the step's own widget when it reports true.
      case MouseStep::Lost: lost = state.InputLost(s.at) ? s.at : nullptr; break;
    }
    if (lost) ended.push_back(lost);
  }
  return ended;
}

// Each case lists the widgets whose gesture ended and the holder left at the end. For example, a
// press at spin, then a press at fader that is not part of spin's gesture, ends spin's gesture and
// leaves fader holding.
TEST(GestureState, TheMouseIsHeldFromThePressUntilTheButtonsAreUpOrTheHolderLosesIt) {
  using S = MouseStep;
  const struct {
    const char* name;
    std::vector<MouseStep> steps;
    std::vector<Widget> ended;
    Widget holder;
  } cases[] = {
      {"a press and its release", {{S::Press, spin}, {S::LastRelease, spin, true}}, {}, nullptr},
      {"a press handed on to the page around is the same gesture",
       {{S::Press, spin}, {S::Press, fader, true}},
       {},
       spin},
      {"a release handed on to the page around ends it as usual",
       {{S::Press, spin}, {S::LastRelease, fader, true}},
       {},
       nullptr},
      {"one button up of two keeps it", {{S::Press, spin}, {S::Press, spin, true}, {S::Release, spin, true}}, {}, spin},
      {"the release at another window: the holder lost the mouse",
       {{S::Press, spin}, {S::LastRelease, popup}},
       {spin},
       nullptr},
      {"a press at another widget: that one holds it now", {{S::Press, spin}, {S::Press, fader}}, {spin}, fader},
      {"the holder can no longer hear its release", {{S::Press, spin}, {S::Lost, spin}}, {spin}, nullptr},
      {"its release, wherever it goes, ends nothing more",
       {{S::Press, spin}, {S::Lost, spin}, {S::LastRelease, popup}},
       {spin},
       nullptr},
      {"another widget losing its input ends nothing", {{S::Press, spin}, {S::Lost, fader}}, {}, spin},
      {"nothing held, nothing ends", {{S::Lost, spin}, {S::LastRelease, popup}}, {}, nullptr},
  };
  // A fresh state for each case, so no holder carries over from the case before.
  for (const auto& c : cases) {
    CGestureState state;
    EXPECT_EQ(Ended(state, c.steps), c.ended) << c.name;
    EXPECT_EQ(state.MouseHolder(), c.holder) << c.name;
  }
}

TEST(GestureState, TheHeldButtonIsTheOneThatBeganTheGesture) {
  CGestureState state;
  // The right button begins the gesture, and the left press on the holder only joins it, so
  // HeldButton still reports kRight.
  state.Pressed(spin, false, kRight);
  state.Pressed(spin, true, kLeft);
  EXPECT_EQ(state.HeldButton(), kRight);
}

TEST(GestureState, AWidgetThatWentIsForgottenWithoutAnEnd) {
  CGestureState state;
  state.Pressed(spin, false, kLeft);
  state.KeyPressed(spin, 'A', false, false);
  // After Forget, neither the mouse nor the key is held, and a later InputLost for the same widget
  // reports false, so no end is ever reported for it.
  state.Forget(spin);
  EXPECT_EQ(state.MouseHolder(), nullptr);
  EXPECT_EQ(state.KeyHolder(), nullptr);
  EXPECT_FALSE(state.InputLost(spin));
}

// The defaults, onHolder true and key 'D', let most cases name only the kind and the widget.
// FocusMoves and Lost steps produce no letter in the output.
struct KeyStep {
  enum Kind { Down, Repeat, Up, RepeatUp, FocusMoves, Lost } kind;
  Widget at = nullptr;
  bool onHolder = true;
  int key = 'D';
};

// Runs the steps: 'y' for each key event that is input, 'n' for one that is not.
std::string Inputs(const std::vector<KeyStep>& steps) {
  // Inputs owns its state, so each case starts with nothing held.
  CGestureState state;
  std::string out;
  for (const KeyStep& s : steps) {
    switch (s.kind) {
      case KeyStep::Down: out += state.KeyPressed(s.at, s.key, false, s.onHolder) ? 'y' : 'n'; break;
      case KeyStep::Repeat: out += state.KeyPressed(s.at, s.key, true, s.onHolder) ? 'y' : 'n'; break;
      // KeyReleased takes no widget, so at is read only by Down, Repeat and Lost. RepeatUp is the
      // release half of an auto-repeat.
      case KeyStep::Up: out += state.KeyReleased(s.key, false, s.onHolder) ? 'y' : 'n'; break;
      case KeyStep::RepeatUp: out += state.KeyReleased(s.key, true, s.onHolder) ? 'y' : 'n'; break;
      // The focus and loss steps add no letter, so the expected string has one letter per key
      // event: the five steps of the focus case give the four letters "ynny".
      case KeyStep::FocusMoves: state.FocusMoved(); break;
      case KeyStep::Lost: state.InputLost(s.at); break;
    }
  }
  return out;
}

// For example, in "a repeat of another key", 'D' goes down at spin (y); a repeat of 'U' is not
// input (n), because only 'D' went down.
TEST(GestureState, AKeysRepeatIsInputOnlyWhereItWentDownWhileItsGestureLasts) {
  using K = KeyStep;
  const struct {
    const char* name;
    std::vector<KeyStep> steps;
    const char* inputs;
  } cases[] = {
      {"held, it repeats", {{K::Down, spin}, {K::RepeatUp, spin}, {K::Repeat, spin}, {K::Up, spin}}, "yyyy"},
      {"the repeat handed on to the page around", {{K::Down, spin}, {K::Repeat, fader, true}}, "yy"},
      {"the focus moved: its repeats are no input any more",
       {{K::Down, spin}, {K::FocusMoves}, {K::Repeat, spin}, {K::RepeatUp, spin}, {K::Up, spin}},
       "ynny"},
      {"its widget disabled, hidden or deactivated", {{K::Down, spin}, {K::Lost, spin}, {K::Repeat, spin}}, "yn"},
      {"another widget losing its input ends nothing", {{K::Down, spin}, {K::Lost, fader}, {K::Repeat, spin}}, "yy"},
      {"a repeat at a widget that did not see the key go down", {{K::Down, spin}, {K::Repeat, fader, false}}, "yn"},
      {"a repeat of another key", {{K::Down, spin}, {K::Repeat, spin, true, 'U'}}, "yn"},
      {"released, it repeats no more", {{K::Down, spin}, {K::Up, spin}, {K::Repeat, spin}}, "yyn"},
      {"a repeat with no key held", {{K::Repeat, spin, false}}, "n"},
      {"every new press is input, and its own repeats",
       {{K::Down, spin}, {K::FocusMoves}, {K::Down, fader, false}, {K::Repeat, fader}},
       "yyy"},
  };
  for (const auto& c : cases) EXPECT_EQ(Inputs(c.steps), c.inputs) << c.name;
}

}  // namespace

}  // namespace KTV_SUITE_ID
