// A request for an ad. The simulated networks do no targeting, so it carries nothing; it exists so the
// game's calls read as they do against the real SDK.
#pragma once

namespace kestravel {

struct AdRequest {};

class AdRequestBuilder {
public:
    AdRequest build() const { return {}; }
};

}  // namespace kestravel
