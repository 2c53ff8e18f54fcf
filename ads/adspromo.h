// Cross-promotion: opens the store page of one of the maker's other games, chosen by a short key
// that an on-screen button passes.
#pragma once
#include <string>

#include "platform/core/World.h"

namespace kestravel {

class adspromo : public Component {
public:
    // Keys are exact and lower case; an unknown key opens nothing.
    void openlink(std::string btn);

    static void describe(ClassInfo<adspromo>& c);
};

}  // namespace kestravel
