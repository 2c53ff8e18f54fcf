// Registers the ads component classes.
#pragma once

void registerAdsComponents();
