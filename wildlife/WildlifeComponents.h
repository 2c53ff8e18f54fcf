// Registers the wildlife component classes.
#pragma once

namespace kestravel {

void registerWildlifeComponents();

}  // namespace kestravel
