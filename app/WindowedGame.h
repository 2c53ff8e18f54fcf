// The windowed game: opens the window, draws every frame into it and runs the frame loop in
// real time (held while the window is unfocused), or, with --drive, answers the driver's
// requests and runs frames only on its steps.
#pragma once

class World;
struct Options;

// The exit status: 0 after a quit, 1 when the window cannot be opened.
int runWindowed(World& world, const Options& options);
