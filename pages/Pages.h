// The channel pages this library builds, given to the main view: after
// RegisterPages every view built hosts them in place of their placeholders.
// A new page adds its one line to RegisterPages (Pages.cpp).
#pragma once

void RegisterPages();
