// Registers the frontend component classes.
#pragma once

namespace kestravel {

void registerFrontendComponents();

}  // namespace kestravel
