// The road meshes along a path, the look per box type and the floor icons shown for a player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "board_world/board_art.h"
#include "board_world/floor_icons.h"
#include "board_world/path_mesh_creator.h"
#include "board_world/road_side_colors.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/renderer.h"

namespace {

using platform::Color;
using platform::SceneObject;

// The same colour is written as text in the table that the parsing test reads, and that test
// compares the two, so they have to be changed together.
const Color kPaydayGreen = Color::FromHex(0x1A8F85);
const Color kPlainGrey = Color::FromHex(0xEADFC8);

// A straight, level path along +x with a point every unit and nodes at 0, 20 and 40: a connector,
// a payday box and a plain box.
class StraightRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneObject* root = SceneObject::Create("Board");
        compound = root->AddComponent<PathCompound>();
        // The table has exactly one entry for each box type used on this road, as the sliced build
        // requires. Only the payday look names a floor icon, so the plain slices serve as the case
        // without one.
        compound->RoadSideColors = {
            {BryBoardBox::BoxTypes::Normal, kPlainGrey, nullptr, nullptr},
            {BryBoardBox::BoxTypes::Payment, kPaydayGreen, board_art::FloorIconSprite("coin"), nullptr}};
        // The factory supplies an object with an empty sprite renderer; the picture comes from the
        // look of the box type.
        compound->FloorIconPrefab = [](SceneObject* parent) {
            SceneObject* icon = SceneObject::Create("FloorIcon", parent);
            icon->AddComponent<platform::SpriteRenderer>();
            return icon;
        };
        SceneObject* pathObject = SceneObject::Create("Path1", root);
        path = pathObject->AddComponent<Path>();
        SceneObject* result = SceneObject::Create("PathResult", pathObject);
        path->PathResult = result->AddComponent<LinePathData>();
        result->AddComponent<platform::MeshRenderer>();
        creator = result->AddComponent<PathMeshCreator>();
        path->MeshCreator = creator;
        path->PathSource = SceneObject::Create("PathSource", pathObject)->AddComponent<PathSource>();
        AddNode<BezierNodeConnector>("NodeConnectorStart", 0, BryBoardBox::BoxTypes::Normal, 0);
        AddNode<BoardBezierNode>("NodeB2", 20, BryBoardBox::BoxTypes::Payment, 2);
        AddNode<BoardBezierNode>("NodeB3", 40, BryBoardBox::BoxTypes::Normal, 3);
        for (int i = 0; i <= 40; ++i)
            path->PathResult->bezierPoints.push_back({static_cast<float>(i), 1.0f, 0.0f});
        // These indices match those of the three nodes and stand in the same order. The nodes must
        // all be children of the source before they are loaded, and the compound needs the path in
        // its list for batching.
        path->PathResult->rotationPoints = {0, 20, 40};
        path->PathSource->LoadPathNodes();
        compound->paths = {path};
    }
    template <class Node>
    void AddNode(const std::string& name, int index, BryBoardBox::BoxTypes type, int id) {
        SceneObject* object = SceneObject::Create(name, path->PathSource->GetGameObject());
        object->GetTransform().SetPosition({static_cast<float>(index), 1.0f, 0.0f});
        auto* node = object->AddComponent<Node>();
        node->BezierIndexOnGeneratedBezierPath = index;
        // An id of 0 stands for a node without a box: BoardBox stays null, and the type passed in
        // is not used.
        if (id) {
            node->BoardBox = std::make_shared<BryBoardBox>();
            node->BoardBox->ID = id;
            node->BoardBox->BoxType = type;
        }
    }
    platform::Mesh& SliceMesh(std::size_t k) {
        // This is valid for slices 0 and 1 after a successful sliced build. The last slice may
        // have no mesh, and batching takes the meshes away, so a reference must not be kept across
        // either another build or BatchRoadSlices.
        return *creator->MeshSeparatedInMeshes[k]->GetComponent<PathMeshContainer>()->m;
    }

    platform::Engine engine;
    PathCompound* compound = nullptr;
    Path* path = nullptr;
    PathMeshCreator* creator = nullptr;
};

TEST_F(StraightRoad, RingsSpanTheRoadAndSidewalksOneUnitBelowTheLine) {
    ASSERT_TRUE(creator->GenerateMeshRoadSliced());
    ASSERT_EQ(creator->MeshSeparatedInMeshes.size(), 3u);
    EXPECT_EQ(creator->MeshSeparatedInMeshes[1]->GetName(), "NodeB2");
    const platform::Mesh& first = SliceMesh(0);
    EXPECT_EQ(first.name, "Mesh_NodeConnectorStart");
    // Rings at points 0 to 19: 20 rings, 19 strips of three quads.
    ASSERT_EQ(first.vertices.size(), 6u * 20u);
    // Each strip has 3 quads of 2 triangles, so 18 indices, and 19 strips give 342.
    EXPECT_EQ(first.triangles.size(), 18u * 19u);
    // The sidewalks run from 7 to 4 and from -4 to -7, with the road between. The vertices at 4
    // and -4 are doubled so that sidewalk and road can have different colours on the same edge:
    // vertex 1 belongs to the sidewalk, vertex 2 to the road. Ring 5 starts at vertex 30 and lies
    // at x = 5, with y = 1 - 1 = 0.
    const float offsets[6] = {7, 4, 4, -4, -4, -7};
    for (int v = 0; v < 6; ++v) {
        EXPECT_NEAR(first.vertices[static_cast<std::size_t>(6 * 5 + v)].z, offsets[v], 1e-5f);
        EXPECT_NEAR(first.vertices[static_cast<std::size_t>(6 * 5 + v)].y, 0.0f, 1e-5f);
        EXPECT_NEAR(first.vertices[static_cast<std::size_t>(6 * 5 + v)].x, 5.0f, 1e-5f);
    }
    // The connector's sidewalks take type 0's colour; the road itself is always white.
    EXPECT_EQ(first.colors[0], kPlainGrey);
    EXPECT_EQ(first.colors[2], Color::White());
    EXPECT_EQ(first.colors[3], Color::White());
    EXPECT_EQ(SliceMesh(1).colors[5], kPaydayGreen);
    // The last node's slice has no mesh.
    const auto& last = creator->MeshSeparatedInMeshes[2]->GetComponent<PathMeshContainer>()->m;
    // Either a missing mesh or an empty one is accepted, as no stretch of road follows the last
    // node.
    EXPECT_TRUE(!last || last->vertices.empty());
}

TEST_F(StraightRoad, NeighbouringSlicesShareARingAndTheTextureRunsOn) {
    ASSERT_TRUE(creator->GenerateMeshRoadSliced());
    const platform::Mesh& first = SliceMesh(0);
    const platform::Mesh& second = SliceMesh(1);
    // The second slice starts at point 19, the first slice's last ring, with the same v.
    for (int v = 0; v < 6; ++v) {
        // The shared ring is compared exactly, since even a small difference would open a crack
        // between two slices that are drawn as separate meshes.
        EXPECT_EQ(second.vertices[static_cast<std::size_t>(v)],
                  first.vertices[static_cast<std::size_t>(6 * 19 + v)]);
        EXPECT_FLOAT_EQ(second.uv[static_cast<std::size_t>(v)].y,
                        first.uv[static_cast<std::size_t>(6 * 19 + v)].y);
    }
    // 34 units down the road the texture has repeated twice.
    EXPECT_NEAR(second.uv[static_cast<std::size_t>(6 * (34 - 19))].y, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(second.uv[6 * 15 + 1].x, 0.2f);
}

TEST_F(StraightRoad, FloorIconLiesFlatInTheMiddleOfItsBoxStretch) {
    ASSERT_TRUE(creator->GenerateMeshRoadSliced());
    auto* sprite = creator->MeshSeparatedInMeshes[1]->GetComponentInChildren<platform::SpriteRenderer>(true);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->sprite, board_art::FloorIconSprite("coin"));
    // Points 19 to 41 (clamped to 41): the middle is point 30, 0.95 below it.
    const glm::vec3 at = sprite->GetTransform().Position();
    // The middle is (19 + 41) / 2 = 30. The line is at height 1 and the road surface at 0, so the
    // icon at 1 - 0.95 = 0.05 lies just above the road and does not share its plane.
    EXPECT_NEAR(at.x, 30.0f, 1e-4f);
    EXPECT_NEAR(at.y, 0.05f, 1e-4f);
    // Lying on the ground: its face looks up or down.
    EXPECT_NEAR(std::abs(sprite->GetTransform().Forward().y), 1.0f, 1e-4f);
    // A plain box has no icon.
    EXPECT_FALSE(creator->MeshSeparatedInMeshes[0]->GetComponentInChildren<platform::SpriteRenderer>(true));
}

TEST_F(StraightRoad, ABoxTypeWithoutItsOneLookStopsTheBuild) {
    // SetUp already gave Payment a look, so this makes two and the build cannot tell which
    // applies. It has to refuse by returning false and name the type and the count in the log.
    compound->RoadSideColors.push_back({BryBoardBox::BoxTypes::Payment, Color::Red(), nullptr, nullptr});
    platform::LogCapture log;
    EXPECT_FALSE(creator->GenerateMeshRoadSliced());
    EXPECT_TRUE(log.ContainsError("box type Payment has 2 entries"));
}

TEST_F(StraightRoad, WholePathFormsAndDeletingSlices) {
    creator->GenerateMeshRoad();
    ASSERT_TRUE(creator->m);
    EXPECT_EQ(creator->m->name, "Mesh_Path1");
    // The unsliced road has only two vertices per point, its outer edges, so 41 points give 82.
    // The texture keeps the same repeat of 17 units as in the slices.
    EXPECT_EQ(creator->m->vertices.size(), 2u * 41u);
    EXPECT_NEAR(creator->m->vertices[0].z, 7.0f, 1e-5f);
    EXPECT_NEAR(creator->m->uv[2 * 34].y, 2.0f, 1e-5f);
    // The pair of the last point, 40, starts at vertex 80 and repeats the pair of point 39 at
    // vertex 78, so the final strip has no length.
    EXPECT_EQ(creator->m->vertices[80], creator->m->vertices[78]);
    EXPECT_TRUE(creator->m->colors.empty());
    // The colour keys are set only now, after the check that GenerateMeshRoad leaves the colours
    // empty; GenerateMesh is the form that uses them. It also replaces the mesh contents examined
    // above.
    creator->LeftColors.keys = {{0.0f, Color::Red()}, {1.0f, Color::Blue()}};
    creator->GenerateMesh();
    EXPECT_EQ(creator->m->colors.front(), Color::Red());
    EXPECT_EQ(creator->m->uv[1], glm::vec2(1.0f, 1.0f));

    ASSERT_TRUE(creator->GenerateMeshRoadSliced());
    creator->DeleteSlices();
    // The list is emptied at once, but the slice objects are counted as gone only after a frame
    // has run.
    EXPECT_TRUE(creator->MeshSeparatedInMeshes.empty());
    engine.StepFrames(1);
    EXPECT_EQ(creator->GetGameObject()->GetChildCount(), 0u);
}

TEST_F(StraightRoad, AStraightSlicesFarFormKeepsItsEndRingsOnly) {
    ASSERT_TRUE(creator->GenerateMeshRoadSliced());
    const platform::Mesh& slice = SliceMesh(0);
    // On a straight, level slice every inner ring lies on the line between the end rings, so all
    // 18 of them can go. Two rings of 6 vertices remain, joined by one strip of 6 triangles, which
    // is 18 indices.
    const platform::MeshPtr far = SimplifyRoadSlice(slice, 0.05f);
    ASSERT_TRUE(far);
    ASSERT_EQ(far->vertices.size(), 12u);
    EXPECT_EQ(far->triangles.size(), 18u);
    for (std::size_t v = 0; v < 6; ++v) {
        EXPECT_EQ(far->vertices[v], slice.vertices[v]);
        // The kept rings are copies of the originals, texture coordinates included. Were the last
        // ring given new ones, the texture would jump where the next slice begins.
        EXPECT_EQ(far->vertices[6 + v], slice.vertices[slice.vertices.size() - 6 + v]);
        EXPECT_EQ(far->uv[6 + v], slice.uv[slice.uv.size() - 6 + v]);
        EXPECT_EQ(far->colors[v], slice.colors[v]);
    }
    // The same turn as the slice: its first triangle's normal points the same way.
    auto normal = [](const platform::Mesh& m) {
        return glm::normalize(glm::cross(m.vertices[static_cast<std::size_t>(m.triangles[1])] -
                                             m.vertices[static_cast<std::size_t>(m.triangles[0])],
                                         m.vertices[static_cast<std::size_t>(m.triangles[2])] -
                                             m.vertices[static_cast<std::size_t>(m.triangles[0])]));
    };
    EXPECT_GT(glm::dot(normal(*far), normal(slice)), 0.99f);
    // A mesh not made of the slices' rings has no far form.
    EXPECT_FALSE(SimplifyRoadSlice(*platform::Mesh::Cube(), 0.05f));
}

// The slice bent round a circle of radius 30: each ring left out lies within the tolerance of the
// strip between the rings kept on either side, and a looser tolerance keeps fewer rings.
TEST_F(StraightRoad, ABentSlicesFarFormsStayWithinTheirTolerance) {
    ASSERT_TRUE(creator->GenerateMeshRoadSliced());
    platform::Mesh bent("bent");
    const platform::Mesh& slice = SliceMesh(0);
    constexpr float kRadius = 30.0f;
    for (const glm::vec3& v : slice.vertices) {
        // Distance along the road becomes an angle and the sideways offset changes the radius, so
        // the edges lie at radii from 23 to 37. The slice is 19 units long and bends by 19 / 30 =
        // 0.63 radians. Triangles and colours can be copied because the ring layout stays the
        // same; only the normals have to be computed again.
        const float angle = v.x / kRadius, r = kRadius + v.z;
        bent.vertices.push_back({r * std::sin(angle), v.y, r * std::cos(angle)});
    }
    bent.colors = slice.colors;
    bent.uv = slice.uv;
    bent.triangles = slice.triangles;
    bent.RecalculateNormals();
    const int rings = static_cast<int>(bent.vertices.size() / 6);

    // One more than the full count, because the tightest tolerance may keep all 20 rings. Leaving
    // out a single ring already misses the outer edge by 37 * (1 - cos(1/30)), about 0.02, which
    // is more than 0.001. From there each looser tolerance must keep strictly fewer.
    std::size_t previous = bent.vertices.size() + 1;
    for (const float tolerance : {0.001f, 0.05f, 0.25f, 1.0f}) {
        const platform::MeshPtr far = SimplifyRoadSlice(bent, tolerance);
        ASSERT_TRUE(far) << tolerance;
        EXPECT_LT(far->vertices.size(), previous) << tolerance;
        previous = far->vertices.size();
        // Which rings were kept, by their first vertex.
        std::vector<int> kept;
        for (std::size_t k = 0; k < far->vertices.size(); k += 6) {
            for (int ring = 0; ring < rings; ++ring) {
                // An exact comparison works only if the far form copies rings of the slice and
                // does not place new ones. A ring with no match would leave this list shorter than
                // the number of rings, which the assertion below catches.
                if (bent.vertices[static_cast<std::size_t>(6 * ring)] == far->vertices[k])
                    kept.push_back(ring);
            }
        }
        ASSERT_EQ(kept.size(), far->vertices.size() / 6) << tolerance;
        // The end rings have to stay at any tolerance, since the neighbouring slices join on
        // there.
        EXPECT_EQ(kept.front(), 0);
        EXPECT_EQ(kept.back(), rings - 1);
        for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
            for (int ring = kept[k] + 1; ring < kept[k + 1]; ++ring) {
                for (std::size_t v = 0; v < 6; ++v) {
                    const glm::vec3 a = bent.vertices[static_cast<std::size_t>(6 * kept[k]) + v];
                    const glm::vec3 b = bent.vertices[static_cast<std::size_t>(6 * kept[k + 1]) + v];
                    const glm::vec3 p = bent.vertices[static_cast<std::size_t>(6 * ring) + v];
                    // This is the nearest point on the segment between the two kept vertices, held
                    // to its ends by the clamp. Each of the six lines along the road is measured
                    // on its own, because the outer edge strays further than the inner one: with
                    // only the end rings kept, radius 37 would be off by about 1.84.
                    const float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
                    EXPECT_LE(glm::distance(p, a + t * (b - a)), tolerance + 1e-4f)
                        << "ring " << ring << " at tolerance " << tolerance;
                }
            }
        }
    }
    // After the loop this holds the vertex count for the loosest tolerance, 1.0.
    EXPECT_LT(previous, 6u * 8u) << "a loose tolerance leaves few rings of a gentle curve";
}

TEST_F(StraightRoad, RoadChunksCarryTheirFarFormsByDistance) {
    ASSERT_TRUE(creator->GenerateMeshRoadSliced());
    // The slices must exist before they are batched. Afterwards SliceMesh may no longer be used,
    // because the containers have given up their meshes.
    SceneObject* batches = BatchRoadSlices(*compound);
    ASSERT_EQ(batches->GetChildCount(), 1u);
    auto* chunk = batches->Children().front()->GetComponent<platform::MeshRenderer>();
    ASSERT_TRUE(chunk && chunk->GetMesh());
    EXPECT_FALSE(creator->MeshSeparatedInMeshes[0]->GetComponent<platform::MeshRenderer>()->IsEnabled());
    // The slices are drawn by their chunk now and let their own meshes go.
    for (SceneObject* slice : creator->MeshSeparatedInMeshes) {
        EXPECT_EQ(slice->GetComponent<platform::MeshRenderer>()->GetMesh(), nullptr);
        EXPECT_EQ(slice->GetComponent<PathMeshContainer>()->m, nullptr);
    }
    // A straight road has nothing more to leave out after the first level: one far form, the
    // two slices' end rings.
    ASSERT_EQ(chunk->lods.size(), 1u);
    EXPECT_EQ(chunk->lods[0].distance, kRoadLods[0].distance);
    // Each slice shrinks to one strip of 6 triangles. The slices are simplified one by one, so the
    // ring they share is kept even though the whole road is straight. In full they have 19 and 20
    // strips, which makes 234 triangles.
    EXPECT_EQ(chunk->lods[0].mesh->TriangleCount(), 2u * 6u);
    EXPECT_EQ(chunk->GetMesh()->TriangleCount(), (19u + 20u) * 6u);
    EXPECT_EQ(chunk->MeshAt(0.0f), chunk->GetMesh());
    EXPECT_EQ(chunk->MeshAt(kRoadLods[0].distance - 1.0f), chunk->GetMesh());
    // The limit is inclusive: at exactly the level's distance the far form is drawn already.
    EXPECT_EQ(chunk->MeshAt(kRoadLods[0].distance), chunk->lods[0].mesh);
    EXPECT_EQ(chunk->MeshAt(1e6f), chunk->lods[0].mesh);
}

TEST(RoadLod, TheFarthestLevelWithinReachIsDrawn) {
    platform::Engine engine;
    auto* renderer = SceneObject::Create("Chunk")->AddComponent<platform::MeshRenderer>();
    const platform::MeshPtr full = platform::Mesh::Cube(), mid = platform::Mesh::Cube(),
                            far = platform::Mesh::Cube();
    renderer->SetMesh(full);
    EXPECT_EQ(renderer->MeshAt(1e6f), full) << "no levels";
    // The levels are listed from near to far. The cases sit on both sides of each limit, and
    // results are compared as mesh pointers, not as shapes.
    renderer->lods = {{mid, 80.0f}, {far, 400.0f}};
    const struct {
        float distance;
        const platform::MeshPtr& mesh;
    } cases[] = {{0.0f, full}, {79.9f, full}, {80.0f, mid}, {399.0f, mid}, {400.0f, far}, {5000.0f, far}};
    for (const auto& c : cases)
        EXPECT_EQ(renderer->MeshAt(c.distance), c.mesh) << c.distance;
}

TEST(RoadSideColors, EveryBoxTypeOfTheBoardNeedsOneEntry) {
    std::vector<RoadSideLook> looks;
    std::vector<std::string> problems;
    // The type may be given by name or by number; entry 2 and the name Payment turn out to be the
    // same type. Parsing judges each entry by itself, so the doubled Payment, the unknown picture
    // and the 3D icon without a floor icon all pass here and are left for Check.
    ASSERT_TRUE(road_side_colors::Parse(R"({"RoadSideColors": [
        {"BoxType": "Normal", "Color": "#EADFC8"},
        {"BoxType": 2, "Color": "#1A8F85", "FloorIcon": "coin", "Icon3D": "coins"},
        {"BoxType": "Payment", "Color": "#000000"},
        {"BoxType": "Nonsense"},
        {"BoxType": "Home", "Color": "green", "FloorIcon": "house"},
        {"BoxType": "Accident", "FloorIcon": "no_such_picture"},
        {"BoxType": "Vengeance", "Icon3D": "star"}]})",
                                        "test", looks, problems));
    // Of seven entries two are dropped, the unknown type and the unreadable colour, each with a
    // line in problems. The call still returns true, so a caller has to look at problems as well.
    // An entry without a colour is kept.
    EXPECT_EQ(looks.size(), 5u);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Nonsense is not a box type"), std::string::npos);
    EXPECT_NE(problems[1].find("\"Color\" green"), std::string::npos);
    EXPECT_EQ(looks[1].Color, kPaydayGreen);

    // A small board whose boxes have types with two entries and with none. Normal has its one
    // entry and must not be mentioned.
    auto board = BryBoard::LoadFrom(R"({"Boxes": [{"ID": 1, "NextIDs": [2], "BoxType": "Payment"},
        {"ID": 2, "NextIDs": [3], "BoxType": "Taxes"}, {"ID": 3, "BoxType": "GameOver"}]})");
    ASSERT_TRUE(board);
    const std::vector<std::string> lacking = road_side_colors::Check(looks, *board);
    auto has = [&](const std::string& part) {
        return std::any_of(lacking.begin(), lacking.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("box type Payment has 2 entries"));
    EXPECT_TRUE(has("box type Taxes has 0 entries"));
    EXPECT_TRUE(has("box type GameOver has 0 entries"));
    EXPECT_FALSE(has("box type Normal"));
    // The icon names are checked for the whole table, including types such as Accident and
    // Vengeance that this board does not use.
    EXPECT_TRUE(has("no floor icon named no_such_picture"));
    EXPECT_TRUE(has("Vengeance: a 3D icon needs a floor icon"));
}

TEST(RoadSideColors, TheShippedTableFitsTheShippedBoard) {
    const char* dir = std::getenv("CAMINHOS_ASSETS");
    std::ostringstream out;
    // The check returns 0 when it finds nothing wrong. Its text goes to the stream, so a failure
    // prints what is lacking.
    EXPECT_EQ(road_side_colors::RunCheck(dir ? dir : "assets", out), 0) << out.str();
}

// Icons over boxes 5, 12 and 30 (5 and 30 paydays) and box 20.
class Icons : public ::testing::Test {
  protected:
    void SetUp() override {
        board = BryBoard::LoadFrom(
            R"({"Boxes": [{"ID": 1, "NextIDs": [5]}, {"ID": 5, "NextIDs": [12], "BoxType": "Payment"},
            {"ID": 12, "NextIDs": [20], "BoxType": "Home"}, {"ID": 20, "NextIDs": [30], "BoxType": "RandomSuccess"},
            {"ID": 30, "NextIDs": [31], "BoxType": "Payment"}, {"ID": 31, "BoxType": "GameOver"}]})");
        ASSERT_TRUE(board);
        game.SetBoard(board);
        SceneObject* root = SceneObject::Create("Board");
        root->AddComponent<PathCompound>();
        // The icons are given only a box ID; the types of the boxes are in the board that the game
        // holds. Boxes 1 and 31 get no icon.
        for (int id : {5, 12, 20, 30}) {
            SceneObject* object = SceneObject::Create("Icon" + std::to_string(id), root);
            object->AddComponent<platform::BoxCollider>()->SetTrigger(true);
            auto* icon = object->AddComponent<FloorIcon3D>();
            icon->BoardBoxID = id;
            // This factory stands for the particle effect, with a name by which a test can look
            // for it in the scene.
            icon->ParticlesToLaunch = [](SceneObject* parent) {
                return SceneObject::Create("Burst", parent);
            };
            icons[id] = icon;
        }
        manager = SceneObject::Create("FloorIconsManager")->AddComponent<FloorIconsManager>();
        // The manager keeps a plain pointer, so the game has to live as long as the manager is in
        // use; both last for the whole test.
        manager->RunningGame = &game;
    }
    bool Shown(int id) const { return icons.at(id)->GetGameObject()->IsActiveSelf(); }

    platform::Engine engine;
    std::shared_ptr<BryBoard> board;
    BryGame game;
    std::map<int, FloorIcon3D*> icons;
    FloorIconsManager* manager = nullptr;
};

TEST_F(Icons, ThePlayersBoxAndThePaydaysAreShown) {
    engine.StepFrames(1);  // the manager's start hides them all
    for (int id : {5, 12, 20, 30})
        EXPECT_FALSE(Shown(id));
    BryPlayer player;
    player.CurrentBox = board->GetBox(12);
    // The player stands on box 12, so its icon shows, and with it both paydays: 5, which lies
    // behind, and 30, which lies ahead. Box 20 is the very next box but is neither of these, so it
    // stays hidden.
    manager->ShowAndHideOthers(&player);
    EXPECT_TRUE(Shown(12));
    EXPECT_TRUE(Shown(5));
    EXPECT_TRUE(Shown(30));
    EXPECT_FALSE(Shown(20));
    EXPECT_EQ(icons[12]->GetGameObject()->GetTag(), "3dIcon");
    // The collider follows the icon's visibility, on for the shown icon and off for the hidden
    // one.
    EXPECT_TRUE(icons[12]->col && icons[12]->col->IsEnabled());
    EXPECT_FALSE(icons[20]->col->IsEnabled());
}

TEST_F(Icons, ABurstHidesTheIconUntilItIsShownAgain) {
    engine.StepFrames(1);
    BryPlayer player;
    player.CurrentBox = board->GetBox(20);
    manager->ShowAndHideOthers(&player);
    ASSERT_TRUE(Shown(20));
    // The icon goes at once while the burst stays in the scene for a time, and it is gone within
    // the 10.5 seconds stepped below. Its end does not bring the icon back; only another
    // ShowAndHideOthers does.
    icons[20]->LaunchParticles();
    EXPECT_FALSE(Shown(20));
    EXPECT_TRUE(SceneObject::Find("Burst"));
    engine.StepSeconds(10.5f);
    EXPECT_FALSE(SceneObject::Find("Burst"));
    manager->ShowAndHideOthers(&player);
    EXPECT_TRUE(Shown(20));
}

}  // namespace

// The board's slab is drawn as its grass top and the rest: under the top, the rest has only faces
// that look away from any camera above the top, so a frame may leave the top out (clear to its
// colour) without showing any of them.
TEST(BoardSlab, UnderItsTopLieOnlyFacesTurnedAwayFromAbove) {
    const glm::vec2 min(-50.0f, -30.0f), max(50.0f, 30.0f);
    const platform::MeshPtr top = board_art::BoardTopMesh(min, max);
    float area = 0.0f;
    for (std::size_t t = 0; t + 2 < top->triangles.size(); t += 3) {
        const glm::vec3 a = top->vertices[top->triangles[t]], b = top->vertices[top->triangles[t + 1]],
                        c = top->vertices[top->triangles[t + 2]];
        // Half the length of the cross product is the area of a triangle. The sum has to be 100 *
        // 60 = 6000, so a top with a hole in it would fall short.
        area += glm::length(glm::cross(b - a, c - a)) * 0.5f;
    }
    EXPECT_FLOAT_EQ(area, (max.x - min.x) * (max.y - min.y)) << "the top covers the slab";
    for (std::size_t v = 0; v < top->vertices.size(); ++v) {
        EXPECT_EQ(top->vertices[v].y, 0.0f);
        EXPECT_EQ(top->normals[v], glm::vec3(0, 1, 0));
        EXPECT_EQ(top->colors[v], top->colors.front()) << "one colour";
    }
    // The cover must describe the same rectangle and height as the mesh it stands for, or a frame
    // that leaves the top out would clear too much or too little.
    const platform::MeshRenderer::Cover cover = board_art::BoardSlabTop(min, max, nullptr);
    EXPECT_EQ(cover.height, 0.0f);
    EXPECT_EQ(cover.min, min);
    EXPECT_EQ(cover.max, max);
    EXPECT_TRUE(cover.wholeMesh);

    const platform::MeshPtr slab = board_art::BoardSlabMesh(min, max);
    const glm::vec3 corners[4] = {{min.x, 0, min.y}, {max.x, 0, min.y}, {max.x, 0, max.y}, {min.x, 0, max.y}};
    int under = 0;
    for (std::size_t t = 0; t + 2 < slab->triangles.size(); t += 3) {
        const glm::vec3 a = slab->vertices[slab->triangles[t]], b = slab->vertices[slab->triangles[t + 1]],
                        c = slab->vertices[slab->triangles[t + 2]];
        // Faces that reach above the top are not under it and are skipped. A face lying exactly at
        // height 0 is still tested, so the slab mesh would fail if it contained the upward-facing
        // top itself.
        if (std::max({a.y, b.y, c.y}) > 0.0f)
            continue;
        ++under;
        // The normal of the first vertex stands for the whole triangle, which holds for flat
        // faces.
        const glm::vec3 normal = slab->normals[slab->triangles[t]];
        const glm::vec3 middle = (a + b + c) / 3.0f;
        // Turned away from every eye above the top: from its corners and from high above them.
        EXPECT_LE(normal.y, 1e-4f) << "a face under the top at " << middle.x << "," << middle.y << ","
                                   << middle.z;
        // A face is turned away from an eye when this dot product is not positive. It is linear in
        // the eye's position, so the four corners cover all points between them, and since the
        // normal does not point up, raising the eye can only lower it. A wall at x = 50 facing +x,
        // for example, gives 0 from the near corners and -100 from the far ones.
        for (const glm::vec3& corner : corners)
            EXPECT_LE(glm::dot(normal, corner - middle), 1e-3f)
                << "a face under the top at " << middle.x << "," << middle.y << "," << middle.z;
    }
    // If no face lay under the top, the loop would have checked nothing and the test would pass
    // without meaning.
    EXPECT_GT(under, 0) << "the slab reaches under its top";
}
