/*
 * Loads the GUI's fonts and switches between them, with a window scale to make up the difference
 * in size. Sizes and fonts are parallel lists, so the index pickFont finds among the sizes also
 * picks the font. The outer scales form a stack, so pushes and pops must pair up within one GUI
 * window.
 */
#include "platform/render/GuiFonts.h"

#include <filesystem>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/app/Log.h"
#include "platform/render/UiLayout.h"

namespace kestravel {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct LoadedFonts {
    std::vector<int> sizes;  // ascending
    std::vector<ImFont*> fonts;
};
LoadedFonts g_fonts;
std::vector<float> g_outerScales;  // the window's font scale under each push

}  // namespace

void loadGuiFonts() {
    ImGuiIO& io = ImGui::GetIO();
    g_fonts = {};
    // With an error code, a failed look-up counts as a missing file instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(kFontFile, ec)) {
        // Smallest first: this keeps `sizes` ascending and makes the body size the default font.
        for (int size : {kBodyFontPixels, 36, 72}) {
            if (ImFont* font = io.Fonts->AddFontFromFileTTF(kFontFile, float(size))) {
                g_fonts.sizes.push_back(size);
                g_fonts.fonts.push_back(font);
            }
        }
    }
    if (g_fonts.fonts.empty()) {
        Log::warn(std::string("gui: ") + kFontFile + " not found; using the built-in font");
        ImFontConfig config;
        config.SizePixels = 13.0f;
        g_fonts.fonts.push_back(io.Fonts->AddFontDefault(&config));
        g_fonts.sizes.push_back(13);
    }
    io.FontDefault = g_fonts.fonts.front();
}

void pushFontSize(int pixels) {
    const FontPick pick = pickFont(pixels, g_fonts.sizes);
    // The scale belongs to the window and PopFont does not bring it back, so it is saved here.
    g_outerScales.push_back(ImGui::GetCurrentWindow()->FontWindowScale);
    ImGui::PushFont(pick.index < g_fonts.fonts.size() ? g_fonts.fonts[pick.index] : nullptr);
    ImGui::SetWindowFontScale(pick.scale);
}

void popFontSize() {
    // Back to the size pushed around this one, if any.
    ImGui::SetWindowFontScale(g_outerScales.empty() ? 1.0f : g_outerScales.back());
    if (!g_outerScales.empty()) g_outerScales.pop_back();
    ImGui::PopFont();
}

}  // namespace kestravel
