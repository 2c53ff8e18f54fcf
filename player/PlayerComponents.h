// Registers the player component classes.
#pragma once

namespace kestravel {

void registerPlayerComponents();

}  // namespace kestravel
