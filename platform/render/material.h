#pragma once
// How a surface is drawn: a colour ("_Color") multiplied with the main texture (moved by its
// offset and scaled) and the vertex colours, lit by the scene's light or not, opaque or
// transparent (alpha-blended, drawn after the opaque surfaces, farthest first).
//
// Materials are shared by the renderers that use them. Material resources are found by name
// ("Materials/FichaPlayer1"): code registers them at start and looks them up later; a name that
// was never registered gives null with a logged error.
//
//   auto red = platform::Material::Create("Red");
//   red->SetColor("_Color", platform::Color::Red());
//   platform::Material::Register("Materials/Red", red);
//   renderer->SetSharedMaterial(platform::Material::Load("Materials/Red"));

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/color.h"
#include "platform/render/texture.h"

namespace platform {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

enum class RenderMode { Opaque, Transparent };

class Material {
  public:
    static MaterialPtr Create(std::string name = "Material", const Color& color = Color::White());
    // A copy with its own values (what a renderer makes for its own material).
    MaterialPtr Clone() const;

    std::string name;
    Color color = Color::White();  // the "_Color" property
    TexturePtr mainTexture;        // null: white
    glm::vec2 mainTextureOffset{0.0f};
    glm::vec2 mainTextureScale{1.0f};
    RenderMode renderMode = RenderMode::Opaque;
    bool lit = true;           // false: colour as is, no light
    bool vertexColors = true;  // multiply by the mesh's vertex colours

    // Named colour properties; "_Color" is `color`.
    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    // "_MainTex" is the main texture.
    void SetTexture(std::string_view property, TexturePtr texture);
    TexturePtr GetTexture(std::string_view property) const;
    void SetTextureOffset(std::string_view property, glm::vec2 offset);
    glm::vec2 GetTextureOffset(std::string_view property) const;

    bool IsTransparent() const { return renderMode == RenderMode::Transparent; }

    // Material resources by name.
    static void Register(std::string name, MaterialPtr material);
    static MaterialPtr Load(std::string_view name);
    static bool Exists(std::string_view name);
    static void ClearRegistry();

  private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, TexturePtr, std::less<>> textures_;
};

}  // namespace platform
