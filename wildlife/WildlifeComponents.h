// Registers the wildlife component classes.
#pragma once

void registerWildlifeComponents();
