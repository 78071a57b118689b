// The channel pages this library builds, given to the main view: after
// RegisterPages every view built hosts them in place of their placeholders,
// and the System button opens the limiter/compressor page.
// A new page adds its one line to RegisterPages (Pages.cpp).
#pragma once

void RegisterPages();
