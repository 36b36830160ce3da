#pragma once

#include <deque>
#include <stdexcept>
#include <vector>

#include "screen/primitives/screen.hpp"

namespace quilo {

/// A screen on a display of the tests' own: keys come from a script, and the
/// screen as it stood at every wait for a key is kept for inspection.
struct TestScreen : Screen, Display {
  TestScreen() { display = this; }
  TestScreen(const TestScreen&) = delete;
  TestScreen& operator=(const TestScreen&) = delete;

  int Rows() override { return displayRows; }

  // Keys typed ahead are taken without showing the screen, as the terminal does.
  Key WaitForKey(const Screen& screen) override {
    Key key;
    if (!waitingKeys.empty()) {
      key = waitingKeys.front();
      waitingKeys.pop_front();
    } else {
      shownScreens.push_back(screen.video);
      if (scriptedKeys.empty()) {
        // A routine that ignores Esc as well would wait for ever: the test fails instead.
        if (++waitsPastScript > 64) throw std::logic_error("the key script ran out");
        return kEscKey;
      }
      key = scriptedKeys.front();
      scriptedKeys.pop_front();
    }
    if (key == kResizeKey) {
      displayRows = resizes.front();
      resizes.pop_front();
    }
    return key;
  }

  /// Keys typed and not yet taken.
  std::deque<Key> waitingKeys;
  /// Keys still to come, one each time the program waits for a key; the script's end answers Esc.
  std::deque<Key> scriptedKeys;
  /// The row count the display takes at each kResizeKey of the script.
  std::deque<int> resizes;
  /// The screen as it stood each time the program waited for a key with none typed ahead.
  std::vector<VideoMemory> shownScreens;
  int waitsPastScript = 0;
  int displayRows = kScreenRows;
};

}  // namespace quilo
