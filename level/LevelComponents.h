// Registers the level component classes.
#pragma once

void registerLevelComponents();
