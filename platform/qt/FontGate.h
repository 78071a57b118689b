// The font configuration is read on a helper thread while the program
// starts. Whatever lays out or draws text first passes this gate, which
// waits for the helper once; later passes return at once. Reading the
// configuration twice side by side (the font library would, if asked before
// the helper is done) costs more than the wait. A start that shows only
// kept images passes the gate after its first paint.
#pragma once

#include <functional>

class CFontGate {
public:
  // What passing waits for (empty: nothing). Replaces a wait not yet passed.
  static void Set(std::function<void()> wait);
  // Runs the wait, once.
  static void Pass();
};
