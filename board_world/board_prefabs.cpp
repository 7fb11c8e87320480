/*
 * Each function here returns a template: a lambda that builds a new object tree under the parent
 * it is given and returns the root. Nothing is created until a template is called, and whatever it
 * needs later, such as a model name, a particle template or a finished mesh, is captured by value,
 * so it can be kept long after the function has returned. Meshes and materials come from
 * board_art. Several trees depend on the order in which their components are added, because Awake
 * methods look up neighbours or read the transform.
 */
#include "board_world/board_prefabs.h"

#include "board_world/board_art.h"
#include "board_world/camera_controller.h"
#include "board_world/floor_icons.h"
#include "board_world/movement.h"
#include "board_world/path_mesh_creator.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/animator.h"

using platform::SceneObject;

namespace board_prefabs {

SceneTemplate PathResult() {
    return [](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("PathResult", parent);
        object->AddComponent<LinePathData>();
        object->AddComponent<PathMeshContainer>();
        object->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(board_art::RoadMaterial());
        // Added last, when the path data, the mesh container and the renderer already sit on the
        // same object.
        object->AddComponent<PathMeshCreator>();
        return object;
    };
}

SceneTemplate BoxNode() {
    return [](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("Node", parent);
        object->AddComponent<BoardBezierNode>();
        return object;
    };
}

SceneTemplate Connector() {
    return [](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("Connector", parent);
        object->AddComponent<BezierNodeConnector>();
        return object;
    };
}

SceneTemplate Switcher() {
    return [](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("Switcher", parent);
        object->AddComponent<PathSwitcher>();
        return object;
    };
}

SceneTemplate Zebra() {
    return [](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("Zebra", parent);
        auto* renderer = object->AddComponent<platform::MeshRenderer>();
        renderer->SetMesh(board_art::ZebraMesh());
        renderer->SetSharedMaterial(board_art::ModelMaterial());
        return object;
    };
}

SceneTemplate FloorIcon() {
    return [](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("FloorIcon", parent);
        object->AddComponent<platform::SpriteRenderer>();
        return object;
    };
}

// A one-shot effect: with no steady emission and no loop, the 40 particles thrown at time 0 are
// all there is. They live 0.9 seconds, inside the 1 second duration, and fade out because the end
// colour has alpha 0. The root is not destroyed here; FloorIcon3D::LaunchParticles does that for
// the bursts it starts.
SceneTemplate Burst() {
    return [](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("IconBurst", parent);
        auto* fx = object->AddComponent<platform::ParticleSystem>();
        fx->shape = platform::ParticleSystem::Shape::Sphere;
        fx->startSpeed = 9.0f;
        fx->startSize = 0.9f;
        fx->startLifetime = 0.9f;
        fx->gravity = 9.0f;
        fx->emissionRate = 0.0f;
        fx->loop = false;
        fx->duration = 1.0f;
        fx->startColor = platform::Color::FromHex(0xFFD54F);
        fx->endColor = platform::Color::FromHex(0xFF7043, 0.0f);
        fx->AddBurst(0.0f, 40);
        fx->Play();
        return object;
    };
}

SceneTemplate Icon3D(const std::string& model, const SceneTemplate& particles) {
    return [model, particles](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("Icon3D", parent);
        auto* collider = object->AddComponent<platform::BoxCollider>();
        // The trigger sits on the root and the drawn shape on a child, so the bobbing never moves
        // the volume. Centred at height 1 with size 3, it reaches from -0.5 to 2.5.
        collider->SetTrigger(true);
        collider->SetSize({3.0f, 3.0f, 3.0f});
        collider->SetCenter({0.0f, 1.0f, 0.0f});
        // FloorIcon3D::Awake looks up the BoxCollider, so the collider has to be on the object
        // first.
        auto* icon = object->AddComponent<FloorIcon3D>();
        icon->ParticlesToLaunch = particles;
        SceneObject* shape = SceneObject::Create("Model", object);
        auto* renderer = shape->AddComponent<platform::MeshRenderer>();
        renderer->SetMesh(board_art::Icon3DMesh(model));
        renderer->SetSharedMaterial(board_art::ModelMaterial());
        // Turns slowly and bobs over its box.
        static const platform::AnimatorControllerPtr controller = [] {
            // Runs once, for the first icon built; the static then hands the same controller to
            // every later icon.
            auto clip = std::make_shared<platform::AnimationClip>("Turn", 4.0f, true);
            // The curves find the child by its name "Model", so the two must be renamed together.
            // A full 360 degrees at 4 seconds looks the same as 0, and the height also ends where
            // it began, so the loop has no visible seam.
            clip->AddCurve("Model", platform::AnimatedProperty::RotationY, {{0.0f, 0.0f}, {4.0f, 360.0f}});
            clip->AddCurve("Model", platform::AnimatedProperty::PositionY,
                           {{0.0f, 0.0f}, {1.0f, 0.4f}, {2.0f, 0.0f}, {3.0f, 0.4f}, {4.0f, 0.0f}});
            return platform::AnimatorControllerBuilder().State("Turn", clip).Build();
        }();
        object->AddComponent<platform::Animator>()->SetController(controller);
        return object;
    };
}

SceneTemplate Car(const platform::Color& body) {
    // Built once per call of Car and captured, so all cars from one template share a mesh.
    const platform::MeshPtr mesh = board_art::CarMesh(body);
    return [mesh](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("Car", parent);
        object->SetTag("Car");
        auto* renderer = object->AddComponent<platform::MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetSharedMaterial(board_art::ModelMaterial());
        auto* collider = object->AddComponent<platform::BoxCollider>();
        collider->SetTrigger(true);
        // The long side lies along z, the car's forward axis. Centred at height 1, the volume
        // stands on the origin and reaches up to 2.
        collider->SetSize({2.0f, 2.0f, 4.0f});
        collider->SetCenter({0.0f, 1.0f, 0.0f});
        object->AddComponent<CarController>();
        return object;
    };
}

SceneTemplate Player() {
    return [](SceneObject* parent) {
        SceneObject* object = SceneObject::Create("Player", parent);
        object->SetTag("Player");
        object->AddComponent<PathFollower>();
        object->AddComponent<AvatarMover>();
        auto* volume = object->AddComponent<platform::BoxCollider>();
        volume->SetTrigger(true);
        volume->SetSize({6.0f, 6.0f, 6.0f});
        // Starts switched off; nothing in this template turns it on.
        volume->SetEnabled(false);
        // Four places side by side on the road, the car standing on its surface.
        std::vector<SceneObject*> slots;
        // The start box stands at the road's very beginning: the back row just on it.
        const glm::vec3 places[4] = {
            {-2.0f, -1.0f, 6.5f}, {2.0f, -1.0f, 6.5f}, {-2.0f, -1.0f, 1.8f}, {2.0f, -1.0f, 1.8f}};
        // The index matters, as StartPositions keeps this order: 0 and 1 are the front row, 2 and
        // 3 the back. The rows are 4.7 apart, which leaves 0.7 between the 4 unit long volumes of
        // Car().
        for (int i = 0; i < 4; ++i) {
            SceneObject* slot = SceneObject::Create("StartPos" + std::to_string(i), object);
            slot->GetTransform().SetLocalPosition(places[i]);
            slots.push_back(slot);
        }
        SceneObject* eye = SceneObject::Create("PlayerCamera", object);
        auto* camera = eye->AddComponent<platform::Camera>();
        // The camera can stay disabled and still be followed: BryCameraController copies only the
        // pose of its transform.
        camera->SetEnabled(false);
        // Behind and above the car, looking along the road's main direction.
        eye->GetTransform().SetEulerAngles({28.0f, 90.0f, 0.0f});
        // Has to come after the angles are set, since Orbiter::Awake takes its yaw and pitch from
        // them and Place then overwrites the rotation.
        auto* orbiter = eye->AddComponent<Orbiter>();
        // Place clamps the distance to this limit; the default of 15 would cut the 22 below down
        // to 15.
        orbiter->distanceMax = 40.0f;
        orbiter->distance = 22.0f;
        // The rows of the board run both ways: the camera swings round behind the car.
        orbiter->followHeadingSpeed = 90.0f;
        auto* controller = object->AddComponent<PlayerController>();
        controller->StartPositions = slots;
        return object;
    };
}

}  // namespace board_prefabs
