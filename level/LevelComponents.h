// Registers the level component classes.
#pragma once

namespace kestravel {

void registerLevelComponents();

}  // namespace kestravel
