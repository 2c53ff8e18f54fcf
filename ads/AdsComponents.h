// Registers the ads component classes.
#pragma once

namespace kestravel {

void registerAdsComponents();

}  // namespace kestravel
