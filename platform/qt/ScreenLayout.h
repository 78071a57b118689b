// The screen is laid out at 96 dpi, as the windows' pixel sizes assume: the
// platform's high-dpi scaling stays off (whatever the environment asks), so
// no image is ever resampled at 125 or 150 % and one layout pixel is one
// screen pixel. Called before the application object is made, and before
// any other thread runs (it changes the environment).
#pragma once

void PrepareScreenLayout();
