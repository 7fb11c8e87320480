// The picture downloader: the picture put on its image, a failed download leaving the image as it
// was, and the save as PNG (the picture, or the 1 by 1 placeholder after a failure) with its error
// line when the file can't be written. The engine's codec is a recording one: it reads "PIX" +
// width + height bytes and writes what it is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "account/image_downloader.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/render/image_codec.h"
#include "platform/ui/ui.h"
#include "tests/account/account_fixture.h"
#include "tests/account/stand_in_server.h"

namespace account_test {
namespace {

class RecordingCodec : public platform::ImageCodec {
  public:
    bool Decode(const std::uint8_t* data, std::size_t size, platform::DecodedImage& out,
                std::string& error) override {
        if (size != 5 || data[0] != 'P' || data[1] != 'I' || data[2] != 'X') {
            error = "not a picture";
            return false;
        }
        out.width = data[3];
        out.height = data[4];
        out.rgba.assign(static_cast<std::size_t>(out.width * out.height * 4), 200);
        return true;
    }
    bool WritePng(const std::string& path, int width, int height, const std::uint8_t*,
                  std::string& error) override {
        std::ofstream file(path);
        if (!file) {
            error = "cannot write " + path;
            return false;
        }
        file << width << "x" << height;
        return true;
    }
};

class ImageDownloaderTest : public AccountWorld {
  protected:
    void SetUp() override {
        AccountWorld::SetUp();
        engine->Install<platform::ImageCodec>(std::make_unique<RecordingCodec>());
        pictures.server().Get("/face.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("PIX\x03\x02", 5), "image/png");
        });
        pictures.server().Get("/missing.png",
                              [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        base = pictures.Start();
        folder = std::filesystem::temp_directory_path() / ("caminhos-pictures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        image = platform::ui::CreateImage("Avatar", platform::ui::CreateCanvas("Canvas")->GetGameObject(),
                                          platform::Color::White());
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        AccountWorld::TearDown();
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // Downloads and runs frames until the downloader is gone.
    void Download(const std::string& url, bool save, const std::string& path) {
        ImageDownloader::GetImageByUrl(url, image, {}, save, path);
        ASSERT_TRUE(
            Step([] { return platform::SceneObject::FindObjectOfType<ImageDownloader>() == nullptr; }));
    }

    StandInServer pictures;
    std::string base;
    std::filesystem::path folder;
    platform::Image* image = nullptr;
};

TEST_F(ImageDownloaderTest, ThePictureIsShownAndSavedAsPng) {
    Download(base + "face.png", true, (folder / "face.png").string());
    ASSERT_TRUE(image->GetSprite());
    EXPECT_EQ(image->GetSprite()->Width(), 3.0f);
    EXPECT_EQ(Read(folder / "face.png"), "3x2");
}

TEST_F(ImageDownloaderTest, AFailedDownloadKeepsTheImageAndSavesThePlaceholder) {
    const platform::SpritePtr before = image->GetSprite();
    Download(base + "missing.png", true, (folder / "missing.png").string());
    EXPECT_EQ(image->GetSprite(), before);
    EXPECT_EQ(Read(folder / "missing.png"), "1x1");
    // Without the option nothing is written.
    Download(base + "face.png", false, (folder / "unasked.png").string());
    EXPECT_FALSE(std::filesystem::exists(folder / "unasked.png"));
}

TEST_F(ImageDownloaderTest, AFileThatCannotBeWrittenIsLogged) {
    platform::LogCapture log;
    Download(base + "face.png", true, (folder / "no-such-folder" / "face.png").string());
    EXPECT_TRUE(log.ContainsError("Image couldn't save. Error: cannot write")) << "the reason follows";
    ASSERT_TRUE(image->GetSprite()) << "the picture is still shown";
}

}  // namespace
}  // namespace account_test
