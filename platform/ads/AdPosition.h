// Where on screen a banner is anchored. Top and Bottom are centred horizontally.
#pragma once

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
