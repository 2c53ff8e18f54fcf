// Where on screen a banner is anchored. Top and Bottom are centred horizontally.
#pragma once

namespace kestravel {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

}  // namespace kestravel
