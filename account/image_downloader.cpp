/*
 * Downloads a picture on a temporary scene object that destroys itself when done. The static
 * methods create that object and start the Download routine, which passes the texture to a
 * callback or shows it in an image. After a failure there is only a warning in the log: neither
 * the callback nor OnDownloadFinish runs.
 */
#include "account/image_downloader.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/http/http_client.h"
#include "platform/ui/graphic.h"

ImageDownloader* ImageDownloader::GetImageByUrl(const std::string& imageURL, platform::Image* target,
                                                std::function<void()> onFinish) {
    auto* downloader = platform::SceneObject::Create("ImageDownloader")->AddComponent<ImageDownloader>();
    // Subscribed before the download starts, so the finish can't be missed.
    if (onFinish)
        downloader->OnDownloadFinish.Subscribe(std::move(onFinish));
    downloader->getImageByUrl(imageURL, target);
    // The object destroys itself after the download, so callers should not keep this pointer.
    return downloader;
}

ImageDownloader* ImageDownloader::GetImageByUrl(const std::string& imageURL,
                                                std::function<void(platform::TexturePtr)> callBack) {
    auto* downloader = platform::SceneObject::Create("ImageDownloader")->AddComponent<ImageDownloader>();
    downloader->getImageByUrl(imageURL, std::move(callBack));
    return downloader;
}

void ImageDownloader::getImageByUrl(const std::string& imageURL, platform::Image* target) {
    // The image may be destroyed during the download; the weak reference then gives null and the
    // picture isn't shown.
    StartRoutine(Download(imageURL, platform::Weak<platform::Image>(target), {}));
}

void ImageDownloader::getImageByUrl(const std::string& imageURL,
                                    std::function<void(platform::TexturePtr)> callBack) {
    StartRoutine(Download(imageURL, {}, std::move(callBack)));
}

// Parameters are taken by value because the routine goes on after its caller has returned, when
// references could dangle.
platform::Routine ImageDownloader::Download(std::string url, platform::Weak<platform::Image> target,
                                            std::function<void(platform::TexturePtr)> callBack) {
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
        // A callback takes precedence over the target image.
        if (callBack) {
            callBack(texture);
        } else if (platform::Image* image = target.Get()) {
            const glm::vec2 size = texture->Size();
            // The sprite covers the whole texture, with its pivot in the centre: a 256 by 128
            // picture uses the rectangle 0, 0, 256, 128.
            image->SetSprite(platform::Sprite::Create(texture, {0.0f, 0.0f, size.x, size.y}, {0.5f, 0.5f}));
            image->SetColor(platform::Color::White());
        }
        // Raised even if the target image has gone, since the download itself succeeded.
        OnDownloadFinish.Raise();
    }
    // Reached after success and failure alike, and kept last because the steps above still use
    // this component.
    platform::SceneObject::Destroy(GetGameObject());
}
