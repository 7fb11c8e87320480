/*
 * Stores surface settings and a process-wide table of shared materials. Property access by name is
 * split: the two built-in names go to public fields, and other names go to per-material maps. Both
 * routes to a built-in property therefore see the same value. The table hands out shared pointers,
 * so editing a loaded material changes it for every holder; Clone gives one that can be edited
 * alone.
 */
#include "platform/render/material.h"

#include "platform/engine/log.h"

namespace platform {
namespace {

constexpr std::string_view kColor = "_Color";
constexpr std::string_view kMainTex = "_MainTex";

// Built on first use, so registration during static initialization finds it ready. The transparent
// comparator lets a string_view be looked up without building a string.
std::map<std::string, MaterialPtr, std::less<>>& Registry() {
    static std::map<std::string, MaterialPtr, std::less<>> registry;
    return registry;
}

}  // namespace

MaterialPtr Material::Create(std::string name, const Color& color) {
    auto material = std::make_shared<Material>();
    material->name = std::move(name);
    material->color = color;
    return material;
}

// Colours, settings and property maps are copied by value, but texture pointers are copied as
// pointers, so both materials share the same textures.
MaterialPtr Material::Clone() const {
    auto copy = std::make_shared<Material>();
    *copy = *this;
    copy->name = name + " (Instance)";
    return copy;
}

void Material::SetColor(std::string_view property, const Color& value) {
    if (property == kColor) {
        color = value;
        return;
    }
    colors_.insert_or_assign(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    if (property == kColor)
        return color;
    if (auto it = colors_.find(property); it != colors_.end())
        return it->second;
    // An unset colour reads as opaque black; HasProperty tells that apart from a stored black.
    return Color::Black();
}

// The built-in names count as present even when the main texture is null.
bool Material::HasProperty(std::string_view property) const {
    return property == kColor || property == kMainTex || colors_.count(property) || textures_.count(property);
}

void Material::SetTexture(std::string_view property, TexturePtr texture) {
    if (property == kMainTex) {
        mainTexture = std::move(texture);
        return;
    }
    textures_.insert_or_assign(std::string(property), std::move(texture));
}

TexturePtr Material::GetTexture(std::string_view property) const {
    if (property == kMainTex)
        return mainTexture;
    if (auto it = textures_.find(property); it != textures_.end())
        return it->second;
    return nullptr;
}

// Only the main texture has an offset; other names are ignored here and read back as zero.
void Material::SetTextureOffset(std::string_view property, glm::vec2 offset) {
    if (property == kMainTex)
        mainTextureOffset = offset;
}

glm::vec2 Material::GetTextureOffset(std::string_view property) const {
    return property == kMainTex ? mainTextureOffset : glm::vec2(0.0f);
}

void Material::Register(std::string name, MaterialPtr material) {
    if (!material) {
        Log::Error("Material resource '" + name + "': registered without a material");
        return;
    }
    // Registering a name again replaces its entry; holders of the earlier material keep it alive.
    Registry().insert_or_assign(std::move(name), std::move(material));
}

MaterialPtr Material::Load(std::string_view name) {
    if (auto it = Registry().find(name); it != Registry().end())
        return it->second;
    Log::Error("Material resource '" + std::string(name) + "' does not exist");
    return nullptr;
}

bool Material::Exists(std::string_view name) {
    return Registry().count(name) > 0;
}

void Material::ClearRegistry() {
    Registry().clear();
}

}  // namespace platform
