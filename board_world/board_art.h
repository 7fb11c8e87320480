#pragma once
// The board's pictures and models, made by the program: the road texture, the floor icons (one
// atlas, so they draw together), low-poly cars, the intro's plane, zebra crossings, the 3D icons,
// trees, the board's slab and the water. Every model carries its colours in its vertices, so one
// plain material draws them all.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/color.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace board_art {

// Flat-shaded low-poly shapes, each face turned outwards from the shape's centre.
class MeshBuilder {
  public:
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const platform::Color& color,
                  const glm::vec3& inside);
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const platform::Color& color,
              const glm::vec3& inside);
    // The faces of a box, for leaving some out.
    enum BoxFace : unsigned { kBack = 1, kFront = 2, kBottom = 4, kTop = 8, kLeft = 16, kRight = 32 };
    // An axis-aligned box around center, without the faces in `leaveOut` (-z, +z, -y, +y, -x, +x).
    void Box(const glm::vec3& center, const glm::vec3& size, const platform::Color& color,
             unsigned leaveOut = 0);
    // A prism of `sides` sides around an axis from `base` along `axis` (unit) of length `height`.
    void Cylinder(const glm::vec3& base, const glm::vec3& axis, float radius, float height, int sides,
                  const platform::Color& color);
    // A flat polygon (convex or star-shaped about its first point's centre) extruded along y.
    void Extrude(const std::vector<glm::vec2>& outline, float depth, const glm::vec3& center,
                 const platform::Color& color, bool alongZ);
    platform::MeshPtr Build(std::string name) const;

  private:
    std::vector<glm::vec3> vertices_;
    std::vector<platform::Color> colors_;
    std::vector<int> triangles_;
};

// The road's surface: light paving on the sidewalks (tinted by the box colour), asphalt with
// white edge lines and a dashed middle line on the road; repeats along v.
platform::TexturePtr RoadTexture();
// The water's ripples, repeating.
platform::TexturePtr WaterTexture();

// The floor icon picture of a name ("coin", "star" ...), from the shared atlas; null for an unknown
// name. Each is a round tile about six units across.
platform::SpritePtr FloorIconSprite(const std::string& name);
const std::vector<std::string>& FloorIconNames();
// The floor icon of a catalogue icon name ("Icons/" and a box type, "Icons/insurance",
// "Icons/shares"), as the road's look per box type gives it; null for a name the board has no
// picture for.
platform::SpritePtr BoxIconSprite(const std::string& catalogueName);

// The 3D icon model of a name ("coins", "star", "house", "heart", "signpost"); null for an unknown one.
platform::MeshPtr Icon3DMesh(const std::string& name);
const std::vector<std::string>& Icon3DNames();

// A small car about 4 units long, facing +z, its body in the given colour.
platform::MeshPtr CarMesh(const platform::Color& body);
// The intro's little propeller plane, facing +z.
platform::MeshPtr PlaneMesh();
// White bars across the road on the XY plane, facing -z (laid flat by the zebra's turn).
platform::MeshPtr ZebraMesh();
// A round-topped tree, its foot at the origin; `variant` picks one of a few shapes and greens.
platform::MeshPtr TreeMesh(int variant);
// The board: a grass slab with a wooden rim, its top at y = 0, covering min..max on x and z. Two
// meshes: the slab's grass top alone, and the rest (its sides and underside, the rim). Nothing of
// the rest lies under the top but the slab's own faces turned away from a camera above it.
platform::MeshPtr BoardSlabMesh(glm::vec2 min, glm::vec2 max);
platform::MeshPtr BoardTopMesh(glm::vec2 min, glm::vec2 max);
// That top as the cover of its renderer: it hides what lies under the board from a camera above
// it, and a view it fills is cleared to its colour. `slab` draws the rest.
platform::MeshRenderer::Cover BoardSlabTop(glm::vec2 min, glm::vec2 max, const platform::MeshRenderer* slab);

// Shared materials: the lit vertex-coloured one of the models, the road's and the water's.
platform::MaterialPtr ModelMaterial();
platform::MaterialPtr RoadMaterial();
platform::MaterialPtr WaterMaterial();

}  // namespace board_art
