// Registers the frontend component classes.
#pragma once

void registerFrontendComponents();
