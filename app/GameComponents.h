// Registers every component class of the engine and the game with the reflection registry.
#pragma once

namespace kestravel {

void registerAllComponents();

}  // namespace kestravel
