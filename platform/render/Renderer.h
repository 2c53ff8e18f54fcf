// The OpenGL renderer of the window: draws the scene's meshes (SceneView) instanced, one draw
// per mesh kind, after skipping what lies outside the view, lit by the scene's Sky, on a wide
// ground sheet when the scene has no ground of its own, under a sky gradient with its sun and,
// where the Sky says so, falling snow, into an off-screen scene frame (a share of the window's
// size), scaled up into an off-screen frame of the window's size, which the GUI is drawn over and
// which is then shown in the window. The off-screen frame outlives the swap, so a
// screenshot reads the last frame drawn. Needs a current OpenGL 3.3 core (or ES 3.0) context.
#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/render/FrameBudget.h"
#include "platform/render/MeshBuffers.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ShadowMap.h"

#include "platform/render/SceneView.h"

namespace kestravel {

class TerrainDrawer;
class World;

class Renderer {
public:
    // Nothing, with the reason in `error`, when the shaders do not build on this context.
    static std::unique_ptr<Renderer> create(const RenderSettings& settings, std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the scene into its own frame and scales it into the window's back buffer, which it
    // leaves current for the GUI: the window's frame is the only full-size copy. `again` draws the
    // last frame once more, from the same view (its camera does not move on), for a screenshot or
    // a window shown again while no frame runs.
    enum class Pass { Next, Again };
    void drawScene(const World& world, int width, int height, Pass pass = Pass::Next);
    // What the window's back buffer holds, top row first: read after drawing, before the swap.
    // Nothing before the first frame.
    std::optional<Pixels> readFrame() const;
    bool hasFrame() const { return drawn_; }

private:
    // The instances of one mesh kind in this frame; mirrored placements turn the winding over.
    struct Batch {
        std::unique_ptr<MeshBuffers> buffers;
        std::vector<MeshInstance> upright, mirrored;
        std::vector<MeshInstance> casters;  // those in the sun's shadow map, seen or not
        float nearest = 0;                  // squared distance of its nearest seen instance to the eye
    };

    // The scene's sky and light for this frame.
    struct Air {
        glm::vec3 zenith, horizon, toSun, sunColor;
        float ambient, fogStart, fogEnd;
        bool snow;
    };
    static Air airOf(const World& world);

    // An off-screen colour texture and depth buffer.
    struct Target {
        unsigned frameBuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        void resize(int width, int height);
        void release();
    };

    explicit Renderer(const RenderSettings& settings);
    bool build(std::string& error);
    void collect(const World& world, const glm::mat4& viewProjection, const glm::mat4& light, const glm::vec3& eye);
    Batch* batchFor(const std::string& kind);
    void drawBatch(Batch& batch);
    void useLitProgram(unsigned program, const glm::mat4& viewProjection, const View& view, const Air& air,
                       const glm::mat4& light);
    void drawShadows(const glm::mat4& light);
    // Turns the shadows off, with a line in the log, once frames run over budget.
    void watchBudget();
    void drawSky(const View& view, float aspect);
    // pixelScale: the scene frame's pixels per window pixel, so flakes keep their size on screen.
    void drawSnow(const glm::mat4& viewProjection, const View& view, float time, float pixelScale);
    // The scene frame over the whole window's back buffer, which is bound.
    void drawUpscaled(int width, int height);

    // A lit shader pair: one reading the sun's shadow map, one that draws without shadows.
    struct LitProgram {
        unsigned withoutShadows = 0, withShadows = 0;
        bool build(const char* vertexBody, const char* fragmentBody, std::string& error);
        unsigned pick(bool shadows) const { return shadows ? withShadows : withoutShadows; }
        void release();
    };

    LitProgram meshProgram_, groundProgram_, terrainProgram_;
    unsigned skyProgram_ = 0, snowProgram_ = 0, upscaleProgram_ = 0, noiseTexture_ = 0;
    unsigned emptyArray_ = 0;  // no attributes: the sky, the snow and the scale-up make their vertices
    RenderSettings settings_;
    bool shadows_;
    ShadowMap shadowMap_;
    FrameBudget budget_{1.0 / 60.0, 120};
    std::optional<std::chrono::steady_clock::time_point> lastDraw_;
    Target scene_;  // the 3D frame at its own scale
    int shownWidth_ = 0, shownHeight_ = 0;
    bool drawn_ = false;
    std::map<std::string, Batch> batches_;
    std::set<std::string> unknownKinds_;
    std::vector<MeshInstance> wideGround_;
    std::optional<View> shownView_;  // the view of the last frame, which a followed view moves on from
    std::unique_ptr<TerrainDrawer> terrains_;
};

}  // namespace kestravel
