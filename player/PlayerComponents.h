// Registers the player component classes.
#pragma once

void registerPlayerComponents();
