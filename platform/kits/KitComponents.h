// Registers the kits' components: the shooting kit's rifle and the vehicle kit's car.
#pragma once

namespace kestravel {

void registerKitComponents();

}  // namespace kestravel
