#pragma once
// Components that draw something in the 3D world: a mesh with a material, a sprite facing the
// world's -Z (a floor icon, a face on a board), and (particle_system.h) particles.
//
//   auto* box = platform::SceneObject::Create("Box");
//   auto* renderer = box->AddComponent<platform::MeshRenderer>();
//   renderer->SetMesh(platform::Mesh::Cube());
//   renderer->SetSharedMaterial(platform::Material::Create("Wood", platform::Color::FromHex(0x8D6E63)));
//   renderer->GetMaterial()->SetColor("_Color", {1, 1, 1, 0.5f});   // this box only

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace platform {

class Renderer : public Component {
  public:
    const MaterialPtr& SharedMaterial() const { return material_; }
    void SetSharedMaterial(MaterialPtr material) {
        material_ = std::move(material);
        ownsMaterial_ = false;
    }
    // This renderer's own material: on first use, a copy of the shared one (a new white one when
    // there is none), so changing it changes this renderer only.
    Material* GetMaterial();
    void SetMaterial(MaterialPtr material) {
        material_ = std::move(material);
        ownsMaterial_ = true;
    }

    // Higher orders draw later among transparent things (sprites, particles).
    int sortingOrder = 0;

  private:
    MaterialPtr material_;
    bool ownsMaterial_ = false;
};

class MeshRenderer : public Renderer {
  public:
    const MeshPtr& GetMesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

    // Coarser forms of the mesh for far away, nearest first: a level is drawn instead of the mesh
    // when the camera is at least `distance` from the mesh's bounding sphere (the farthest such
    // level wins). Each is the same surface within a fraction of a pixel at its distance.
    struct Lod {
        MeshPtr mesh;
        float distance = 0.0f;
    };
    std::vector<Lod> lods;
    // The mesh to draw with the camera `distance` away from the bounding sphere.
    const MeshPtr& MeshAt(float distance) const;

    // A rectangle the mesh fills whole with an opaque face, in the object's own space: level
    // (y = `height`), from `min` to `max` in x and z, its face turned to +y (the top of a slab).
    // Seen from that side, what lies wholly behind it is hidden, and the renderer leaves it out
    // (the board hides the roulette's table below it, for one).
    struct Cover {
        float height = 0.0f;
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        // The mesh is that rectangle alone, in one colour: a view it fills whole, with nothing
        // reaching behind it, is cleared to its colour instead of filled with it.
        bool wholeMesh = false;
        // The renderer of the solid under the top (the slab), whose faces behind the top all turn
        // away from a camera in front of it: it does not need the top to hide them. Compared,
        // never followed.
        const MeshRenderer* base = nullptr;
    };
    std::optional<Cover> cover;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    MeshPtr mesh_;
};

// A sprite in the world: `sprite->rect` pixels over `pixelsPerUnit` give its size in units, on the
// object's XY plane, its pivot at the object's position. Drawn unlit and alpha-blended, tinted by
// `color` (and by the material's colour when one is set).
class SpriteRenderer : public Renderer {
  public:
    SpritePtr sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    // The sprite's size in world units (0 without a sprite).
    glm::vec2 WorldSize() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
