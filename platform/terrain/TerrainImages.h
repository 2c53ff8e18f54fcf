// Height and weight maps stored as PNG images: the heights as one 16-bit grey image whose grey 0
// and 65535 are the two ends of a height range, the weights as 8-bit images of one to four
// channels, one layer per channel, the layers of several images following one another. Images
// decode far faster than the same numbers parse from JSON, and keep the scene file small.
#pragma once
#include <filesystem>
#include <vector>

#include "platform/terrain/TerrainData.h"

namespace kestravel {

// Both throw FieldError naming the file and the fault, and change `data` only when they succeed.
// The image's size sets the map's resolution.
void loadHeightmapImage(TerrainData& data, const std::filesystem::path& file, float low, float high);
void loadAlphamapImages(TerrainData& data, const std::vector<std::filesystem::path>& files);

}  // namespace kestravel
