/*
 * Connects a terrain's height data to its JSON fields, to height queries and to the physics world.
 * Field writes go into the data in place, and those that change the ground's shape then call
 * heightsChanged, which replaces the collider if there is one. Enabling builds the collider and
 * disabling removes it, with body_ telling which state holds. Height queries read the data and not
 * the collider, so they need no body.
 */
#include "platform/terrain/Terrain.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/terrain/OnGround.h"
#include "platform/terrain/TerrainImages.h"

namespace kestravel {

namespace {

PhysicsWorld& physics(const Component& c) { return c.gameObject().world().service<PhysicsSystem>().bullet(); }

// A field of the terrain's data, read and written in place (heights edits remake the collider).
template <class F>
FieldInfo dataField(const std::string& name, F TerrainData::*member, bool shapesCollider = false) {
    // The reader and writer keep the member pointer by value, so one template serves every plain
    // member of TerrainData.
    return {name,
            [member](const Component& c) { return FieldCodec<F>::toJson(static_cast<const Terrain&>(c).terrainData.*member); },
            [member, shapesCollider](Component& c, const nlohmann::json& v, const PathResolver& r) {
                auto& terrain = static_cast<Terrain&>(c);
                FieldCodec<F>::fromJson(terrain.terrainData.*member, v, r);
                terrain.terrainData.touch();
                // Only for members that alter the height field; a new weight map or layer colour
                // leaves the collider as it is.
                if (shapesCollider) terrain.heightsChanged();
            }};
}

float numberOrThrow(const nlohmann::json& v, const char* key) {
    if (!v.contains(key) || !v[key].is_number()) throw FieldError(std::string("expects a number \"") + key + "\"");
    return v[key].get<float>();
}

// {"file": "heights.png", "low": 0, "high": 24}: the heights from a 16-bit grey image.
FieldInfo heightmapImageField() {
    return {"heightmapImage",
            [](const Component& c) -> nlohmann::json {
                const auto& image = static_cast<const Terrain&>(c).heightmapImage;
                // Null tells a terrain without a heightmap image from one whose image has a range.
                if (image.file.empty()) return nullptr;
                return {{"file", image.file}, {"low", image.low}, {"high", image.high}};
            },
            [](Component& c, const nlohmann::json& v, const PathResolver& r) {
                if (!v.is_object() || !v.contains("file"))
                    throw FieldError("expects an object with \"file\", \"low\" and \"high\", got " + jsonTypeName(v));
                // Both numbers are read before the terrain is touched, so a missing one leaves its
                // heights as they were.
                const float low = numberOrThrow(v, "low"), high = numberOrThrow(v, "high");
                auto& terrain = static_cast<Terrain&>(c);
                loadHeightmapImage(terrain.terrainData, fileOrThrow(v["file"], r), low, high);
                // Recorded only after the image has loaded: if loading throws, the field still
                // names the previous image.
                terrain.heightmapImage = {v["file"].get<std::string>(), low, high};
                terrain.heightsChanged();
            }};
}

// ["weights.png", ...]: the weight maps from 8-bit images, one layer per channel.
FieldInfo alphamapImagesField() {
    return {"alphamapImages",
            [](const Component& c) { return FieldCodec<std::vector<std::string>>::toJson(static_cast<const Terrain&>(c).alphamapImages); },
            [](Component& c, const nlohmann::json& v, const PathResolver& r) {
                std::vector<std::string> names;
                FieldCodec<std::vector<std::string>>::fromJson(names, v, r);
                std::vector<std::filesystem::path> files;
                // All names are turned into paths before anything is loaded, so one bad name stops
                // the write before the weight maps change.
                for (const auto& name : names) files.push_back(fileOrThrow(name, r));
                auto& terrain = static_cast<Terrain&>(c);
                loadAlphamapImages(terrain.terrainData, files);
                terrain.alphamapImages = std::move(names);
            }};
}

}  // namespace

// The object's position is the terrain's low corner, not its middle: at (10, 0, 10) with size
// (100, 20, 100) the centre is (60, 10, 60).
glm::vec3 Terrain::boundsCenter() const {
    return transform().position() + glm::vec3(terrainData.size.x, terrainData.size.y, terrainData.size.z) * 0.5f;
}

// Takes and returns world coordinates. Only the object's position is taken off, not its rotation
// or scale: with the origin at (100, 5, 0), a point at x = 130 is looked up at 30, and 5 is added
// to the height found there.
float Terrain::SampleHeight(glm::vec3 p) const {
    const glm::vec3 origin = transform().position();
    return origin.y + terrainData.heightAt(p.x - origin.x, p.z - origin.z);
}

// Works in the same coordinates as SampleHeight, but gives the lowest height within `radius` of
// the point.
float Terrain::lowestHeightUnder(glm::vec3 p, float radius) const {
    const glm::vec3 origin = transform().position();
    return origin.y + terrainData.lowestHeightWithin(p.x - origin.x, p.z - origin.z, radius);
}

// Does nothing if a body exists, so a second call adds no duplicate, or if the data is not
// consistent, in which case the terrain has no collider.
void Terrain::onEnable() {
    if (body_ || !terrainData.consistent()) return;
    HeightFieldDesc desc;
    // The height grid is square, so one resolution gives both counts.
    desc.columns = desc.rows = terrainData.heightmapResolution;
    desc.heights = terrainData.heights;
    desc.origin = transform().position();
    desc.spacing = terrainData.heightSpacing();
    body_ = physics(*this).addHeightField(std::move(desc));
}

void Terrain::onDisable() {
    if (body_) physics(*this).remove(body_);
    // Zero means no body. Without the reset, onEnable would take the old one as still present and
    // build nothing.
    body_ = 0;
}

// Fields written before the terrain is first enabled find no body and return here, so a load does
// not rebuild the collider for each field. Otherwise the old body is removed before the new one is
// made from the current data.
void Terrain::heightsChanged() {
    if (!body_) return;
    onDisable();
    onEnable();
}

void Terrain::describe(ClassInfo<Terrain>& c) {
    // The last argument marks the members that shape the collider.
    c.fields.push_back(dataField("size", &TerrainData::size, true));
    c.fields.push_back(dataField("heightmapResolution", &TerrainData::heightmapResolution, true));
    c.fields.push_back(dataField("heights", &TerrainData::heights, true));
    c.fields.push_back(dataField("alphamapResolution", &TerrainData::alphamapResolution));
    c.fields.push_back(dataField("alphamapLayers", &TerrainData::alphamapLayerCount));
    c.fields.push_back(dataField("alphamaps", &TerrainData::alphamaps));
    c.fields.push_back(dataField("layerColors", &TerrainData::layerColors));
    c.fields.push_back(heightmapImageField());
    c.fields.push_back(alphamapImagesField());
    c.field("grip", &Terrain::grip);
    // Resolutions are checked before the arrays they size. A heightmapResolution of 3 needs 9
    // heights, and an alphamapResolution of 2 with 3 layers needs 12 weights.
    c.check([](const Terrain& t) -> std::optional<std::string> {
        const TerrainData& d = t.terrainData;
        const auto n = std::to_string(d.heightmapResolution), a = std::to_string(d.alphamapResolution);
        if (d.heightmapResolution < 2) return "Terrain needs a heightmapResolution of at least 2";
        // Widened before multiplying, so that a large resolution does not overflow int.
        if (d.heights.size() != size_t(d.heightmapResolution) * d.heightmapResolution)
            return "Terrain heights need " + n + " x " + n + " values, got " + std::to_string(d.heights.size());
        if (d.alphamapResolution < 1 || d.alphamapLayerCount < 1)
            return "Terrain needs an alphamapResolution and alphamapLayers of at least 1";
        if (d.alphamaps.size() != size_t(d.alphamapResolution) * d.alphamapResolution * d.alphamapLayerCount)
            return "Terrain alphamaps need " + a + " x " + a + " x " + std::to_string(d.alphamapLayerCount) +
                   " values, got " + std::to_string(d.alphamaps.size());
        // Written as a negated test so that NaN, which fails every comparison, is refused as well.
        // A y of zero is allowed.
        if (!(d.size.x > 0 && d.size.z > 0)) return "Terrain size needs a positive x and z";
        return std::nullopt;
    });
}

void registerTerrainComponents() {
    // Makes repeated calls harmless. Terrain stands for both classes, since they are added
    // together.
    if (Registry::instance().find("Terrain")) return;
    Registry::instance().add<Terrain>("Terrain");
    Registry::instance().add<OnGround>("OnGround");
}

}  // namespace kestravel
