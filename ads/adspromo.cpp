#include "ads/adspromo.h"

#include <array>
#include <utility>

#include "platform/app/LinkOpener.h"

namespace kestravel {

namespace {
constexpr std::array<std::pair<const char*, const char*>, 5> kPromotedGames = {{
    {"wolf", "https://play.google.com/store/apps/details?id=com.kestravel.wolfhunt"},
    {"deer", "https://play.google.com/store/apps/details?id=com.kestravel.deerhunt"},
    {"sniper", "https://play.google.com/store/apps/details?id=com.kestravel.junglesniper"},
    {"snow", "https://play.google.com/store/apps/details?id=com.kestravel.snowhunter"},
    {"rhino", "https://play.google.com/store/apps/details?id=com.kestravel.rhinorampage"},
}};
}  // namespace

void adspromo::openlink(std::string btn) {
    // Every row is tested even after a match; the keys differ, so at most one link opens.
    for (const auto& [key, url] : kPromotedGames)
        if (btn == key) World::current().service<LinkOpener>().open(url);
}

void adspromo::describe(ClassInfo<adspromo>& c) { c.op("openlink", &adspromo::openlink); }

}  // namespace kestravel
