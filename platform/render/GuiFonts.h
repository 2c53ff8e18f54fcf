// The fonts the window's GUI draws with: DejaVu Sans at a few sizes when the system has it,
// else Dear ImGui's own font. Labels of any pixel size draw with the nearest one, scaled.
#pragma once

namespace kestravel {

// After the Dear ImGui context is made, before its first frame.
void loadGuiFonts();
// Draws what follows in the current GUI window at `pixels`, until popFontSize.
void pushFontSize(int pixels);
void popFontSize();
// The body text size panels and buttons use.
inline constexpr int kBodyFontPixels = 20;

}  // namespace kestravel
