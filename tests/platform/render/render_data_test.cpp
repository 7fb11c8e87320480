// Meshes, textures, materials, particles, the canvas draw list, the fallback text service and the
// frame figures: the render data that works without a window.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/render/canvas_draw.h"
#include "platform/render/frame_stats.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/procedural.h"
#include "platform/render/renderer.h"
#include "platform/render/text_service.h"
#include "platform/render/texture.h"

namespace {

using platform::Color;

// The shapes' own normals are the reference. For the cube this needs separate corner vertices for
// each face: a shared corner would average to a normal whose dot product with each face is only
// 0.577.
TEST(MeshTest, RecalculatedNormalsPointOutOfTheShapes) {
    for (const auto& mesh : {platform::Mesh::Cube(2.0f), platform::Mesh::Sphere(1.0f),
                             platform::Mesh::Plane(), platform::Mesh::Quad()}) {
        // A copy, since RecalculateNormals overwrites the mesh's list.
        const std::vector<glm::vec3> authored = mesh->normals;
        mesh->RecalculateNormals();
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size()) << mesh->name;
        for (std::size_t i = 0; i < authored.size(); ++i) {
            // The sphere's pole rings are made of zero-area triangles: they have no normal to find.
            if (mesh->name == "Sphere" && std::abs(mesh->vertices[i].y) > 0.99f)
                continue;
            // 0.9 allows about 25 degrees, room for the flat facets of the sphere. A triangle
            // wound the wrong way round would give a negative value.
            EXPECT_GT(glm::dot(mesh->normals[i], authored[i]), 0.9f) << mesh->name << " vertex " << i;
        }
    }
}

TEST(MeshTest, NormalsAreAreaWeightedAndBadTrianglesSkipped) {
    platform::Mesh mesh;
    // Vertex 0 is shared by a large triangle facing +Y and a small one facing -Z.
    mesh.vertices = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0}, {0, 0.1f, 0}, {0.1f, 0, 0}};
    // The cross products are (0, 16, 0) for the large triangle and (0, 0, -0.01) for the small
    // one, so their sum at vertex 0 points almost straight up. Equal weights would give y = 0.707
    // and fail. The third triangle names vertex 9 of a mesh that has five, and must be passed over
    // without being read.
    mesh.triangles = {0, 1, 2, 0, 3, 4, 0, 1, 9};
    const std::uint64_t before = mesh.Version();
    mesh.RecalculateNormals();
    EXPECT_GT(mesh.Version(), before);
    EXPECT_GT(mesh.normals[0].y, 0.99f);
    // Vertex 3 belongs to the small triangle alone and shows that triangle's own direction.
    EXPECT_NEAR(mesh.normals[3].z, -1.0f, 1e-5f);
    std::string reason;
    EXPECT_FALSE(mesh.IsValid(&reason));
    EXPECT_NE(reason.find("9"), std::string::npos);
    // Drops the triangle with index 9, so the next refusal can only come from the colours: two for
    // five vertices. An empty colour list is allowed.
    mesh.triangles.resize(6);
    mesh.colors.resize(2);
    EXPECT_FALSE(mesh.IsValid(&reason));
    mesh.colors.clear();
    EXPECT_TRUE(mesh.IsValid());
}

TEST(TextureTest, BadPixelsAndMissingFilesAreRefusedWithAReason) {
    platform::LogCapture capture;
    // Four pixels of four bytes each need 16; one is missing.
    EXPECT_EQ(platform::Texture::FromPixels(2, 2, std::vector<std::uint8_t>(15)), nullptr);
    EXPECT_TRUE(capture.ContainsError("needs 16"));
    // Zero width needs no bytes, so the empty list has the right length. It is the size itself
    // that is refused.
    EXPECT_EQ(platform::Texture::FromPixels(0, 4, {}), nullptr);
    EXPECT_EQ(platform::Texture::FromFile("/no/such/face.png"), nullptr);
    EXPECT_TRUE(capture.ContainsError("/no/such/face.png"));
}

TEST(TextureTest, APaintedTextureIsPaintedWhenFirstNeededAndAgainAfterItsPixelsWentUnlessEdited) {
    int painted = 0;
    // The painter is kept and called again later, so what it captures has to outlive the texture.
    // It returns four bytes a pixel, here red and then blue.
    auto texture = platform::Texture::Painted(2, 1, "Two", [&] {
        ++painted;
        return std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255};
    });
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Size(), glm::ivec2(2, 1));
    EXPECT_FALSE(texture->HasPixels());
    EXPECT_EQ(painted, 0) << "nothing is painted before it is needed";
    // The first read paints; the read of all pixels after it must use the same ones, so the count
    // stays at 1.
    EXPECT_EQ(texture->GetPixel(1, 0), Color::Blue());
    EXPECT_EQ(texture->Pixels().size(), 8u);
    EXPECT_EQ(painted, 1);
    // Uploaded: the pixels go, and come back painted again when asked for.
    texture->LetPaintedPixelsGo();
    EXPECT_FALSE(texture->HasPixels());
    EXPECT_EQ(texture->GetPixel(0, 0), Color::Red());
    EXPECT_EQ(painted, 2);
    // Edited pixels are the texture's own: they are never let go.
    texture->SetPixel(0, 0, Color::Green());
    texture->MutablePixels()[3] = 255;
    texture->LetPaintedPixelsGo();
    EXPECT_TRUE(texture->HasPixels());
    EXPECT_EQ(texture->GetPixel(0, 0), Color::Green());
    EXPECT_EQ(painted, 2);
    // An ordinary texture keeps its pixels.
    auto plain = platform::Texture::Solid(1, 1, Color::Red());
    plain->LetPaintedPixelsGo();
    EXPECT_EQ(plain->Pixels().size(), 4u);

    platform::LogCapture capture;
    // The texture is still made, because the painter's three bytes, where 16 are needed, are only
    // seen when a pixel is first read. A width of zero, as in the last line, is refused straight
    // away.
    auto wrong = platform::Texture::Painted(2, 2, "Short", [] { return std::vector<std::uint8_t>(3, 255); });
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->GetPixel(1, 1), Color::Clear()) << "a painter of the wrong size leaves it transparent";
    EXPECT_TRUE(capture.ContainsError("Short"));
    EXPECT_EQ(platform::Texture::Painted(0, 2, "None", [] { return std::vector<std::uint8_t>(); }), nullptr);
}

TEST(TextureTest, SpritesCoverTheirRegion) {
    auto texture = platform::Texture::Solid(200, 100, Color::Red());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixel(199, 99), Color::Red());
    // Columns run from 0 to 199; a read outside gives a transparent colour.
    EXPECT_EQ(texture->GetPixel(200, 0), Color::Clear());
    auto whole = platform::Sprite::Create(texture);
    EXPECT_EQ(whole->rect, (platform::RectF{0, 0, 200, 100}));
    // The rectangle is x, y, width and height. In u it runs from 50 / 200 = 0.25 to (50 + 100) /
    // 200 = 0.75, in v from 25 / 100 to (25 + 50) / 100.
    auto part = platform::Sprite::Create(texture, {50, 25, 100, 50});
    EXPECT_EQ(part->UvMin(), glm::vec2(0.25f, 0.25f));
    EXPECT_EQ(part->UvMax(), glm::vec2(0.75f, 0.75f));
    EXPECT_EQ(platform::Sprite::Create(nullptr), nullptr);
}

TEST(ProceduralTest, RoundedPanelsHaveSoftCornersAndASolidMiddle) {
    auto panel = platform::MakeRoundedPanelSprite(16, 64);
    const auto& texture = *panel->texture;
    EXPECT_EQ(texture.GetPixel(0, 0).a, 0.0f) << "the corner is cut";
    EXPECT_EQ(texture.GetPixel(32, 32), Color::White());
    EXPECT_EQ(texture.GetPixel(32, 0), Color::White()) << "the straight edge is solid";
    // The middle of this pixel, (4.5, 4.5), is about 16.26 from the corner circle's centre at (16,
    // 16), just beyond the radius of 16, so the curve runs through the pixel.
    const float edge = texture.GetPixel(4, 4).a;  // on the curve: partly covered
    EXPECT_GT(edge, 0.0f);
    EXPECT_LT(edge, 1.0f);
    // As wide as the corner radius on all four sides, so the whole curve lies inside the border.
    EXPECT_EQ(panel->border, glm::vec4(16.0f));
}

TEST(MaterialTest, RenderersGetTheirOwnCopyAndResourcesAreFoundByName) {
    platform::Engine engine;
    auto shared = platform::Material::Create("Car", Color::Blue());
    // Load goes by this path and not by the material's own name, "Car".
    platform::Material::Register("Materials/FichaPlayer1", shared);
    auto* a = platform::SceneObject::Create("A")->AddComponent<platform::MeshRenderer>();
    auto* b = platform::SceneObject::Create("B")->AddComponent<platform::MeshRenderer>();
    a->SetSharedMaterial(platform::Material::Load("Materials/FichaPlayer1"));
    b->SetSharedMaterial(shared);
    // Both renderers hold the same material up to here. The first GetMaterial gives a its own
    // copy, and the colour is set on that.
    a->GetMaterial()->SetColor("_Color", {1, 1, 1, 0.5f});
    EXPECT_EQ(a->GetMaterial()->GetColor("_Color"), Color(1, 1, 1, 0.5f));
    EXPECT_EQ(b->SharedMaterial()->color, Color::Blue()) << "the shared material is untouched";
    EXPECT_EQ(a->GetMaterial(), a->GetMaterial()) << "one copy, made once";

    platform::LogCapture capture;
    EXPECT_EQ(platform::Material::Load("Materials/Nothing"), nullptr);
    EXPECT_TRUE(capture.ContainsError("Materials/Nothing"));
    // The registry is reached through static calls and not through this engine, so the entry is
    // removed before other tests run.
    platform::Material::ClearRegistry();
}

TEST(ParticleTest, BurstsRatesAndTheLimit) {
    platform::Engine engine;
    auto* object = platform::SceneObject::Create("Fx");
    auto* fx = object->AddComponent<platform::ParticleSystem>();
    EXPECT_TRUE(fx->IsPlaying()) << "plays on awake by default";
    // It has been playing since it was added. Stopping it first lets the settings below take
    // effect from a fresh Play, on which the exact counts depend.
    fx->Stop(true);
    fx->emissionRate = 50.0f;
    fx->startLifetime = 1.0f;
    fx->randomness = 0.0f;
    fx->maxParticles = 40;
    fx->AddBurst(0.0f, 30);
    EXPECT_FALSE(fx->IsPlaying());
    fx->Play();
    // 50 a second for 0.1 s make 5, on top of the burst of 30 at time 0.
    fx->Simulate(0.1f);  // the burst and 5 more
    EXPECT_EQ(fx->ParticleCount(), 35u);
    fx->Simulate(0.5f);  // 25 more, but no more than 40
    EXPECT_EQ(fx->ParticleCount(), 40u);
    // Ends the emission only; living particles go on ageing, as the counts below show.
    fx->Stop();
    fx->Simulate(0.5f);  // the first 35 reach their 1 s; the last 5 are half-way
    EXPECT_EQ(fx->ParticleCount(), 5u);
    fx->Simulate(1.0f);
    EXPECT_EQ(fx->ParticleCount(), 0u);
    EXPECT_FALSE(fx->IsAlive());

    // Particles move at their start speed along the object's forward axis (cone of 0 degrees).
    fx->coneAngle = 0.0f;
    fx->startSpeed = 2.0f;
    object->GetTransform().SetEulerAngles({-90, 0, 0});  // forward is up
    // Emit works on a stopped system too. With no spread and no randomness, a speed of 2 for 0.5 s
    // moves the particle exactly 1 up, still within its life of 1 s.
    fx->Emit(1);
    fx->Simulate(0.5f);
    ASSERT_EQ(fx->ParticleCount(), 1u);
    EXPECT_NEAR(fx->Particles()[0].position.y, 1.0f, 1e-4f);
}

// Play is never called here. Thirty default frames at 60 particles a second are to give about one
// particle a frame; the margin of 2 leaves room for rounding at either end.
TEST(ParticleTest, PlayOnAwakeRunsWithTheEngine) {
    platform::Engine engine;
    auto* fx = platform::SceneObject::Create("Fx")->AddComponent<platform::ParticleSystem>();
    fx->emissionRate = 60.0f;
    engine.StepFrames(30);
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_NEAR(static_cast<double>(fx->ParticleCount()), 30.0, 2.0);
}

TEST(CanvasDrawListTest, EmptiedWhenAFrameBeginsAndReadableAfterIt) {
    platform::Engine engine;
    auto& list = engine.Subsystem<platform::CanvasDrawList>();
    list.AddRect({0, 0}, {10, 10}, Color::Red());
    EXPECT_EQ(list.Size(), 1u);
    // The frame clears the list as it begins, so the rectangle added before it is gone. What is
    // added during or after a frame stays readable until the next one.
    engine.Frame();
    EXPECT_TRUE(list.Empty());
    list.AddRect({10, 20}, {30, 60}, Color::Blue(), nullptr, {0, 0}, {1, 1},
                 platform::ClipRect{{0, 0}, {15, 15}});
    const platform::CanvasQuad& quad = list.Quads().back();
    // Corner 2 is the far corner and corner 3 has the lowest u with the highest v, so the corners
    // go round the quad and not row by row. Code that builds triangles from them depends on this
    // order.
    EXPECT_EQ(quad.corners[2].position, glm::vec2(30, 60));
    EXPECT_EQ(quad.corners[3].uv, glm::vec2(0, 1));
    ASSERT_TRUE(quad.clip.has_value());
    // Takes the larger of the two minimums and the smaller of the two maximums: (10, 10) to (15,
    // 15). For the rectangle that starts at 20, beyond the clip's end at 15, nothing is left.
    const platform::ClipRect overlap = quad.clip->Intersect({{10, 10}, {40, 40}});
    EXPECT_EQ(overlap.min, glm::vec2(10, 10));
    EXPECT_EQ(overlap.max, glm::vec2(15, 15));
    EXPECT_TRUE(quad.clip->Intersect({{20, 20}, {40, 40}}).IsEmpty());
}

TEST(TextTest, Utf8IsDecodedAndBadBytesReplaced) {
    EXPECT_EQ(platform::DecodeUtf8("Ação"), std::u32string(U"Ação"));
    EXPECT_EQ(platform::DecodeUtf8("São João").size(), 8u);
    EXPECT_EQ(platform::DecodeUtf8("a\xC3"), std::u32string(U"a\uFFFD"))
        << "cut in the middle of a character";
    // Each of the two bytes gets its own mark, as neither can begin a character. The surrogate
    // below is three bytes long but gets a single mark for the whole sequence.
    EXPECT_EQ(platform::DecodeUtf8("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD")) << "over-long form";
    EXPECT_EQ(platform::DecodeUtf8("\xED\xA0\x80"), std::u32string(U"\uFFFD")) << "a surrogate";
    // Counted in bytes.
    EXPECT_EQ(platform::Utf8CharLength("ç", 0), 2u);
}

TEST(TextTest, LinesBreakBetweenWordsAtTheWrapWidth) {
    // Every byte is 10 pixels wide.
    auto width = [](std::string_view text) { return static_cast<float>(text.size()) * 10.0f; };
    auto lines = [&](std::string_view text, float wrap) {
        std::vector<std::string> out;
        // BreakLines returns byte positions into the text, with end just past the last byte. The
        // space or newline at a break belongs to neither line.
        for (const auto& line : platform::BreakLines(text, wrap, width))
            out.emplace_back(text.substr(line.start, line.end - line.start));
        return out;
    };
    using Lines = std::vector<std::string>;
    // A wrap width of 0 means no wrapping; only newlines break the text then.
    EXPECT_EQ(lines("one two three", 0), Lines{"one two three"});
    // "one two" is 70 wide and fits in 75; with " three" it would be 130.
    EXPECT_EQ(lines("one two three", 75), (Lines{"one two", "three"}));
    EXPECT_EQ(lines("one two three", 30), (Lines{"one", "two", "three"}))
        << "a longer word keeps its own line";
    EXPECT_EQ(lines("first\nsecond line", 0), (Lines{"first", "second line"}));
    // The empty line between two newlines is kept, and an empty text still gives one empty line.
    EXPECT_EQ(lines("a\n\nb", 100), (Lines{"a", "", "b"}));
    EXPECT_EQ(lines("", 100), Lines{""});
}

TEST(TextTest, TheFallbackMeasuresWithoutFonts) {
    platform::Engine engine;  // a fresh engine has no fonts until a backend gives it some
    platform::TextService& text = engine.Subsystem<platform::TextService>();
    EXPECT_FALSE(text.HasRealFonts());
    platform::TextStyle style;
    style.pixelSize = 20;
    const auto one = text.Measure("Ação", style);
    EXPECT_EQ(one.lineCount, 1);
    // The fallback takes 0.55 of the pixel size for each character: 20 * 0.55 = 11.
    EXPECT_FLOAT_EQ(one.width, 4 * 11.0f) << "four characters, not six bytes";
    style.wrapWidth = 60.0f;
    const auto wrapped = text.Measure("Ação família", style);
    EXPECT_EQ(wrapped.lineCount, 2);
    EXPECT_FLOAT_EQ(wrapped.height, 2 * wrapped.lineHeight);
    // Line starts are byte positions: "Ação" takes six bytes and the space one, so the second line
    // begins at 7, although it is only the sixth character.
    EXPECT_EQ(wrapped.lineStarts, (std::vector<std::size_t>{0, 7}));
    const auto drawn = text.Rasterize("Ação família", style);
    ASSERT_NE(drawn.texture, nullptr);
    // "família" has seven characters of 11 pixels each. The texture must be as wide as that and
    // not stop at the wrap width of 60, or the word would be cut.
    EXPECT_EQ(drawn.texture->Width(), 77) << "the widest line, longer than the wrap width";
    // Unlike BreakLines, which gives one empty line for an empty text, Measure gives it no height,
    // and there is no texture to draw.
    EXPECT_EQ(text.Measure("", style).height, 0.0f);
    EXPECT_EQ(text.Rasterize("", style).texture, nullptr);
}

TEST(FrameStatsTest, PercentilesByNearestRank) {
    std::vector<double> times;
    for (int i = 100; i >= 1; --i)
        times.push_back(i);  // 1..100 ms, shuffled order does not matter
    const auto stats = platform::FrameStats::FromTimes(times);
    EXPECT_EQ(stats.frames, 100);
    // Nearest rank picks a time that was really measured: the 50th of 100 sorted values, not the
    // 50.5 between the two middle ones.
    EXPECT_DOUBLE_EQ(stats.medianMs, 50.0);
    EXPECT_DOUBLE_EQ(stats.p95Ms, 95.0);
    EXPECT_DOUBLE_EQ(stats.p99Ms, 99.0);
    EXPECT_DOUBLE_EQ(stats.worstMs, 100.0);
    // With one value each percentile is that value; with none the figures are 0, and no element
    // may be read.
    EXPECT_DOUBLE_EQ(platform::FrameStats::FromTimes({7.0}).p99Ms, 7.0);
    EXPECT_DOUBLE_EQ(platform::FrameStats::FromTimes({}).medianMs, 0.0);
    EXPECT_NE(stats.Describe().find("median 50.00 ms"), std::string::npos);
}

}  // namespace
