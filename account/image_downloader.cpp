/*
 * Downloads a picture on a temporary scene object and puts it on an image, or hands its texture to
 * a callback. The static functions make the object and start the Download routine, which waits for
 * the HTTP answer, decodes it, delivers it, writes a PNG when asked and then destroys the object.
 * The returned pointer is therefore good only until the routine ends.
 */
#include "account/image_downloader.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/http/http_client.h"
#include "platform/render/image_codec.h"
#include "platform/ui/graphic.h"

ImageDownloader* ImageDownloader::GetImageByUrl(const std::string& imageURL, platform::Image* target,
                                                std::function<void()> onFinish, bool saveImage,
                                                const std::string& path) {
    auto* downloader = platform::SceneObject::Create("ImageDownloader")->AddComponent<ImageDownloader>();
    // Subscribed before the routine starts, so that the finish event can't come before its
    // listener.
    if (onFinish)
        downloader->OnDownloadFinish.Subscribe(std::move(onFinish));
    downloader->getImageByUrl(imageURL, target, saveImage, path);
    return downloader;
}

ImageDownloader* ImageDownloader::GetImageByUrl(const std::string& imageURL,
                                                std::function<void(platform::TexturePtr)> callBack) {
    auto* downloader = platform::SceneObject::Create("ImageDownloader")->AddComponent<ImageDownloader>();
    downloader->getImageByUrl(imageURL, std::move(callBack));
    return downloader;
}

void ImageDownloader::getImageByUrl(const std::string& imageURL, platform::Image* target, bool saveImage,
                                    const std::string& path) {
    // The image is held weakly, because it may be destroyed while the answer is awaited.
    StartRoutine(Download(imageURL, platform::Weak<platform::Image>(target), {}, saveImage, path));
}

void ImageDownloader::getImageByUrl(const std::string& imageURL,
                                    std::function<void(platform::TexturePtr)> callBack) {
    StartRoutine(Download(imageURL, {}, std::move(callBack), false, {}));
}

// The parameters are taken by value: a coroutine keeps copies of them, while references to the
// caller's strings could dangle after the co_await.
platform::Routine ImageDownloader::Download(std::string url, platform::Weak<platform::Image> target,
                                            std::function<void(platform::TexturePtr)> callBack,
                                            bool saveImage, std::string path) {
    // What is saved when the download fails.
    const platform::TexturePtr placeholder =
        saveImage ? platform::Texture::FromPixels(1, 1, {255, 255, 255, 255}, "picture placeholder")
                  : nullptr;
    platform::HttpRequest request;
    request.url = url;
    request.followRedirects = true;  // profile pictures answer with a redirect to where they are
    const platform::HttpOperationPtr operation = platform::HttpClient::Get().Send(request);
    // Named, not a temporary (see platform/http/http_client.h).
    platform::WaitUntil answered{[operation] { return operation->Done(); }};
    co_await std::move(answered);
    platform::TexturePtr texture;
    if (operation->IsError()) {
        platform::Log::Warning("A picture could not be downloaded: " + operation->ErrorText());
    } else {
        texture =
            platform::Texture::FromBytes(reinterpret_cast<const std::uint8_t*>(operation->Body().data()),
                                         operation->Body().size(), "downloaded picture");
        if (!texture)
            platform::Log::Warning("A downloaded picture is not an image that can be read");
    }
    if (texture) {
        // A callback takes the place of the target image; without one, a target that is gone is
        // skipped.
        if (callBack) {
            callBack(texture);
        } else if (platform::Image* image = target.Get()) {
            const glm::vec2 size = texture->Size();
            image->SetSprite(platform::Sprite::Create(texture, {0.0f, 0.0f, size.x, size.y}, {0.5f, 0.5f}));
            // White replaces the tint the image had, which would otherwise colour the picture.
            image->SetColor(platform::Color::White());
        }
        // Raised when a texture was read, even if the target image is gone by then; a failed
        // download doesn't raise it.
        OnDownloadFinish.Raise();
    }
    if (saveImage) {
        // The placeholder also stands in for an answer that came but couldn't be decoded.
        const platform::TexturePtr saved = texture ? texture : placeholder;
        std::string error;
        platform::ImageCodec* codec = platform::GetImageCodec();
        if (!saved)
            error = "there is no picture";
        else if (!codec)
            error = "no image codec is installed";
        // An empty error means that there is both a picture and a codec, so neither pointer is
        // null here.
        if (error.empty()) {
            const glm::vec2 size = saved->Size();
            codec->WritePng(path, static_cast<int>(size.x), static_cast<int>(size.y), saved->Pixels().data(),
                            error);
        }
        if (!error.empty())
            platform::Log::Error("Image couldn't save. Error: " + error);
    }
    // Must stay last: it destroys the object that this routine runs on.
    platform::SceneObject::Destroy(GetGameObject());
}
