// The OpenGL renderer of the window: draws the scene's boxes (SceneView) over a ground plane and
// a sky-coloured clear into an off-screen frame, which the GUI is drawn over and which is then
// shown in the window. The off-screen frame outlives the swap, so a screenshot reads the last
// frame drawn. Needs a current OpenGL 3.3 core (or ES 3.0) context.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/render/Png.h"

class TerrainDrawer;
class World;

class Renderer {
public:
    // Nothing, with the reason in `error`, when the shaders do not build on this context.
    static std::unique_ptr<Renderer> create(std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Makes the off-screen frame current at this size and draws the scene into it.
    void drawScene(const World& world, int width, int height);
    // Copies the off-screen frame into the window's back buffer, ready for the swap.
    void present(int width, int height) const;
    // The last frame drawn, top row first; nothing before the first frame.
    std::optional<Pixels> readFrame() const;
    bool hasFrame() const { return drawn_; }

private:
    Renderer() = default;
    bool build(std::string& error);
    void resizeFrame(int width, int height);

    unsigned program_ = 0;
    unsigned cubeArray_ = 0, cubeBuffers_[2] = {0, 0};
    unsigned groundArray_ = 0, groundBuffers_[2] = {0, 0};
    unsigned frameBuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool drawn_ = false;
    std::unique_ptr<TerrainDrawer> terrains_;
    int uModel_ = -1, uViewProjection_ = -1, uNormalMatrix_ = -1, uColor_ = -1, uEye_ = -1, uSky_ = -1;
};
