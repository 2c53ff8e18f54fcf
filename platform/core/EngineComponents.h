// Registers the engine's own component classes that live in the engine library (labels,
// buttons, input fields, images). Other engine folders register theirs in the same way.
#pragma once

namespace kestravel {

void registerEngineComponents();

}  // namespace kestravel
