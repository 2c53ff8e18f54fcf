// The windowed game: opens the window, draws every frame into it and runs the frame loop in
// real time (held while the window is unfocused), or, with --drive, answers the driver's
// requests and runs frames only on its steps.
#pragma once

namespace kestravel {

struct Options;
struct WorldOptions;

// Builds the world in the window and loads the first scene. The exit status: 0 after a quit,
// 1 when the window cannot be opened.
int runWindowed(WorldOptions world, const Options& options);

}  // namespace kestravel
