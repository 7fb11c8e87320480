#pragma once
// A perspective camera and the conversions between the world and the screen.
//
// Screen points are window pixels with the origin at the top-left corner and +Y down (as the
// input module reports the pointer). World-to-screen gives (x, y, depth), depth being the distance
// in front of the camera along its forward axis (negative behind it). The camera looks along its
// object's +Z (forward) with +Y up; the view matrix turns that into the graphics card's habit
// (looking down -Z), so the Z axis flips there.
//
//   auto* eye = platform::SceneObject::Create("Main Camera");
//   eye->SetTag("MainCamera");
//   auto* camera = eye->AddComponent<platform::Camera>();
//   glm::vec3 onScreen = camera->WorldToScreenPoint(wheel->GetTransform().Position());
//   platform::Ray ray = camera->ScreenPointToRay(platform::Input::PointerPosition());

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/render/color.h"

namespace platform {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClear { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor = Color::FromHex(0x314D79);
    CameraClear clearFlags = CameraClear::SolidColor;
    // Cameras draw in increasing depth; the later ones draw over the earlier ones.
    float depth = 0.0f;

    // The enabled camera tagged "MainCamera"; else the first enabled camera; else null.
    static Camera* Main();

    // The current screen size in pixels (the input module's).
    static glm::vec2 ScreenSize();
    float Aspect(glm::vec2 screenSize) const;

    glm::mat4 ViewMatrix() const;  // world to the graphics card's eye space (Z flipped)
    glm::mat4 ProjectionMatrix(float aspect) const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const {
        return WorldToScreenPoint(world, ScreenSize());
    }
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;
    // The world point at screen (x, y) and `screen.z` units in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const {
        return ScreenToWorldPoint(screen, ScreenSize());
    }
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen, glm::vec2 screenSize) const;
    // The ray from the camera through a screen point; it starts on the near plane.
    Ray ScreenPointToRay(glm::vec2 screen) const { return ScreenPointToRay(screen, ScreenSize()); }
    Ray ScreenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The one directional light: it shines along its object's forward axis. The scene's ambient
// colour lights every surface from all sides.
class Light : public Component {
  public:
    Color color = Color::White();
    float intensity = 1.0f;
    static Color ambientColor;  // added to every lit surface

    // The enabled light used for drawing (the first enabled), or null.
    static Light* Main();
    glm::vec3 Direction() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
