// The two banner sizes the game uses, with their size in density-independent pixels.
#pragma once

namespace kestravel {

enum class AdSize { Banner, MediumRectangle };

constexpr int adSizeWidth(AdSize size) { return size == AdSize::Banner ? 320 : 300; }
constexpr int adSizeHeight(AdSize size) { return size == AdSize::Banner ? 50 : 250; }

}  // namespace kestravel
