// The sun's shadow map: one square of depth seen from the sun, covering a square of the world
// round a point ahead of the eye. Solids are drawn into it first; the lit shaders then compare
// each pixel's depth from the sun with it. Needs a current OpenGL 3.3 core (or ES 3.0) context.
#pragma once
#include <string>

#include <glm/glm.hpp>

namespace kestravel {

class ShadowMap {
public:
    static constexpr int kSize = 512;

    // From world space into the map's clip space: the sun looks along -toSun at `centre`, and
    // the map holds a square `radius` metres each way round it, and as deep.
    static glm::mat4 lightMatrix(const glm::vec3& centre, const glm::vec3& toSun, float radius);

    bool build(std::string& error);
    ~ShadowMap();

    // Makes the map's depth current and clear, with the program that draws into it using `light`.
    void begin(const glm::mat4& light) const;
    void bindTexture(int unit) const;
    unsigned program() const { return program_; }

private:
    unsigned program_ = 0, frameBuffer_ = 0, texture_ = 0;
};

}  // namespace kestravel
