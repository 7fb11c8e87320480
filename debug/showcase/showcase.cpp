/*
 * Builds the 3D half of a demo scene and registers the callback that creates it. When the callback
 * runs, BuildWorld creates the camera, music, light, floor, shapes, sprite and particle fountains,
 * and BuildShowcaseUi then adds the canvas. From then on the code here acts through two components
 * that run each frame: Spinner moves its own object and TextureScroller shifts a material's
 * texture offset. Both read the platform clock and share no state with each other. The 300 shapes
 * share ten meshes and one material, so a change to any of those shows on many objects at once.
 */
#include "debug/showcase/showcase.h"

#include <cmath>
#include <string>

#include "debug/showcase/showcase_ui.h"
#include "front_end/common/style.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/procedural.h"
#include "platform/render/renderer.h"

namespace debug {
namespace {

using platform::Color;
using platform::SceneObject;

// Turns its object about a fixed axis and bobs it up and down.
class Spinner : public platform::Component {
  public:
    glm::vec3 axis{0, 1, 0};
    float degreesPerSecond = 45.0f;
    float bobHeight = 0.0f;
    float phase = 0.0f;

  protected:
    // The rest position is taken once, and while bobHeight is above zero Update writes the
    // position from it every frame. Moving such an object from elsewhere after Start therefore has
    // no lasting effect.
    void Start() override { base_ = GetTransform().LocalPosition(); }
    void Update() override {
        // DeltaTime makes the turn depend on elapsed time and not on the frame rate. The axis is
        // multiplied in as it is, so an axis of length 2 turns twice as fast as degreesPerSecond
        // says.
        GetTransform().Rotate(axis * degreesPerSecond * platform::Time::DeltaTime());
        if (bobHeight > 0.0f) {
            const float t = static_cast<float>(platform::Time::TimeSinceStart());
            // The offset is added to base_ and not to the current position, so errors cannot pile
            // up and the object stays within bobHeight of its start. The factor 2 gives one bob in
            // about 3.14 seconds, and phase shifts the start of the wave in radians.
            GetTransform().SetLocalPosition(base_ + glm::vec3(0, std::sin(t * 2.0f + phase) * bobHeight, 0));
        }
    }

  private:
    glm::vec3 base_{0.0f};
};

// Slides the floor texture, like water running.
class TextureScroller : public platform::Component {
  public:
    glm::vec2 speed{0.05f, 0.02f};

  protected:
    void Update() override {
        if (auto* renderer = GetGameObject()->GetComponent<platform::MeshRenderer>()) {
            platform::Material* material = renderer->GetMaterial();
            // The offset grows with elapsed time: at the default speed it gains 1 in x after 20
            // seconds and 1 in y after 50.
            material->mainTextureOffset += speed * platform::Time::DeltaTime();
        }
    }
};

// A cube or a sphere whose vertices are coloured by height and direction (a gradient per mesh).
platform::MeshPtr ColouredMesh(bool sphere, const Color& top, const Color& bottom) {
    platform::MeshPtr mesh = sphere ? platform::Mesh::Sphere(0.5f, 12, 8) : platform::Mesh::Cube(0.8f);
    // One colour per vertex: the list has to be as long as the vertex list before the loop writes
    // to it by index.
    mesh->colors.resize(mesh->vertices.size());
    const platform::Bounds bounds = mesh->GetBounds();
    for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
        // Height as a fraction, 0 at the lowest vertex and 1 at the highest: a vertex 0.2 above
        // the bottom of a mesh 0.8 tall gets 0.25. The lower limit on the divisor keeps a
        // completely flat mesh from dividing by zero.
        const float t = (mesh->vertices[i].y - bounds.min.y) / std::max(bounds.Size().y, 1e-4f);
        mesh->colors[i] = Color::Lerp(bottom, top, t);
    }
    mesh->RecalculateNormals();
    return mesh;
}

void BuildWorld() {
    // Camera, looking down the rows of shapes with the sky above them.
    SceneObject* eye = SceneObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetPosition({0.0f, 7.0f, -16.0f});
    eye->GetTransform().LookAt({0.0f, 0.0f, 6.0f});
    auto* camera = eye->AddComponent<platform::Camera>();
    camera->backgroundColor = showcase_layout::kSky;
    camera->fieldOfView = 55.0f;
    // Music on the main camera's source: a quiet chord, looping.
    auto* music = eye->AddComponent<platform::AudioSource>();
    {
        const int rate = 22050;
        // Two seconds of mono sound, 44100 samples.
        std::vector<float> samples(static_cast<std::size_t>(rate * 2));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const float t = static_cast<float>(i) / rate;
            // Three sines add up to at most 3 in size, so dividing by 3 and scaling by 0.08 keeps
            // each sample within 0.08 of zero, well clear of clipping.
            samples[i] = 0.08f *
                         (std::sin(6.2831853f * 220.0f * t) + std::sin(6.2831853f * 277.18f * t) +
                          std::sin(6.2831853f * 329.63f * t)) /
                         3.0f;
        }
        music->clip = platform::AudioClip::FromSamples("Showcase chord", std::move(samples), 1, rate);
    }
    music->loop = true;
    music->volume = 0.3f;
    // Playing starts after the clip, the loop flag and the volume are set, so the first sound
    // already uses them.
    music->Play();

    SceneObject* sun = SceneObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun->AddComponent<platform::Light>()->intensity = 0.9f;

    // Floor: a checker texture that slides.
    SceneObject* floor = SceneObject::Create("Floor");
    floor->GetTransform().SetPosition({0.0f, -0.6f, 8.0f});
    floor->GetTransform().SetLocalScale({40.0f, 1.0f, 40.0f});
    auto* floorRenderer = floor->AddComponent<platform::MeshRenderer>();
    floorRenderer->SetMesh(platform::Mesh::Plane(1.0f));
    auto floorMaterial = platform::Material::Create("Floor");
    floorMaterial->mainTexture =
        platform::MakeCheckerTexture(128, 8, Color::FromHex(0xA5D6A7), Color::FromHex(0x81C784));
    // Repeats the checker six times in each direction for every full run of the mesh's texture
    // coordinates.
    floorMaterial->mainTextureScale = {6.0f, 6.0f};
    floorRenderer->SetSharedMaterial(floorMaterial);
    floor->AddComponent<TextureScroller>();

    // 300 shapes in a 20 x 15 grid, with vertex colours from the seat colours.
    const auto cubeMaterial = platform::Material::Create("Shapes");
    platform::Material::Register("Materials/Showcase", cubeMaterial);
    SceneObject* shapes = SceneObject::Create("Shapes");
    const Color palette[5] = {style::kSeatColors[0], style::kSeatColors[1], style::kSeatColors[2],
                              style::kSeatColors[3], style::kAccent};
    platform::MeshPtr meshes[10];
    // Even k gives a cube, odd k a sphere. The bottom colour is another palette entry darkened to
    // 0.6; that also cuts an opaque alpha from 1 to 0.6, and adding 0.4 brings it back to 1. For k
    // = 3 the mesh is a sphere running from palette[0], darkened, up to palette[3].
    for (int k = 0; k < 10; ++k)
        meshes[k] =
            ColouredMesh(k % 2 == 1, palette[k % 5], palette[(k + 2) % 5] * 0.6f + Color(0, 0, 0, 0.4f));
    for (int row = 0; row < 15; ++row) {
        for (int column = 0; column < 20; ++column) {
            // Counts row by row from 0 to 14 * 20 + 19 = 299. The mesh, axis, speed and phase are
            // all derived from it, so the scene comes out the same on each run.
            const int index = row * 20 + column;
            SceneObject* shape = SceneObject::Create("Shape " + std::to_string(index), shapes);
            // 9.5 is the middle of columns 0 to 19, which centres the grid on x = 0, from -12.35
            // to 12.35. Rows run away from the camera, from z = 0 to 19.6.
            shape->GetTransform().SetLocalPosition({(column - 9.5f) * 1.3f, 0.0f, row * 1.4f});
            auto* renderer = shape->AddComponent<platform::MeshRenderer>();
            // A row holds 20 shapes, a multiple of 10, so the mesh depends on the column alone:
            // column 3 shows mesh 3 in every row.
            renderer->SetMesh(meshes[index % 10]);
            renderer->SetSharedMaterial(cubeMaterial);
            auto* spinner = shape->AddComponent<Spinner>();
            // The y part of 1 means the vector is never zero, which normalize could not handle.
            // Index 7 gives (1.3, 1, 0.4) before normalizing.
            spinner->axis = glm::normalize(glm::vec3(0.3f + (index % 3), 1.0f, 0.2f * (index % 5)));
            // Speeds run from 30 to 102 degrees per second in seven steps.
            spinner->degreesPerSecond = 30.0f + (index % 7) * 12.0f;
            spinner->bobHeight = 0.15f;
            // Neighbours are 0.37 radians apart, so the bobbing passes along the rows as a wave.
            spinner->phase = index * 0.37f;
        }
    }

    // A textured sprite in the world: a face drawn by the program.
    SceneObject* face = SceneObject::Create("Face");
    face->GetTransform().SetPosition({3.5f, 2.6f, -4.0f});
    face->GetTransform().SetEulerAngles({20.0f, 0.0f, 0.0f});
    auto* sprite = face->AddComponent<platform::SpriteRenderer>();
    sprite->sprite =
        platform::Sprite::Create(style::MakeFaceTexture(256, style::kSeatColors[1], Color::FromHex(0xFFCC80),
                                                        Color::FromHex(0x5D4037)),
                                 {}, {0.5f, 0.5f}, glm::vec4(0.0f), 100.0f);
    face->AddComponent<Spinner>()->degreesPerSecond = 0.0f;

    // 500 particles: two fountains of 250 that are full from the first frame on.
    for (int k = 0; k < 2; ++k) {
        SceneObject* fountain = SceneObject::Create("Fountain " + std::to_string(k));
        fountain->GetTransform().SetPosition({k == 0 ? -5.0f : 5.5f, 0.0f, 2.0f});
        fountain->GetTransform().SetEulerAngles({-90.0f, 0.0f, 0.0f});  // forward points up
        auto* particles = fountain->AddComponent<platform::ParticleSystem>();
        particles->maxParticles = 250;
        particles->startLifetime = 2.0f;
        particles->startSpeed = 4.0f;
        particles->startSize = 0.35f;
        particles->gravity = 2.5f;
        particles->coneAngle = 20.0f;
        // 150 a second with a life of 2 seconds would come to 300 particles, more than
        // maxParticles, so after the opening burst it is the limit of 250 that holds the number
        // down.
        particles->emissionRate = 150.0f;
        particles->startColor = k == 0 ? style::kAccent : Color::FromHex(0xE1F5FE);
        // The same colour at zero alpha, so particles fade out without changing hue. It reads
        // startColor, which must be set first.
        particles->endColor = particles->startColor.WithAlpha(0.0f);
        particles->blend =
            k == 0 ? platform::ParticleSystem::Blend::Additive : platform::ParticleSystem::Blend::Alpha;
        particles->AddBurst(0.0f, 250);
    }
}

}  // namespace

void RegisterShowcaseScene() {
    // The callback captures nothing, so what it builds does not depend on anything from the time
    // of registration.
    platform::SceneManager::Register("showcase", 100, [] {
        BuildWorld();
        BuildShowcaseUi();
    });
}

}  // namespace debug
