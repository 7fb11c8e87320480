#pragma once
// Shows a picture from an address: a downloader lives on a scene object of its own for one
// download, puts the picture on the target image when it came and could be read, and leaves the
// image as it was otherwise.

#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/render/texture.h"

namespace platform {
class Image;
}

class ImageDownloader : public platform::Component {
  public:
    using ImageCallBack = platform::Image*;
    platform::Event<> OnDownloadFinish;

    // Downloads into the image (when it still exists at the end); `onFinish`, when given, is
    // subscribed to the downloader's finish event.
    static ImageDownloader* GetImageByUrl(const std::string& imageURL, platform::Image* target,
                                          std::function<void()> onFinish = {});
    // Downloads and hands the texture to `callBack` (not called when the download failed).
    static ImageDownloader* GetImageByUrl(const std::string& imageURL,
                                          std::function<void(platform::TexturePtr)> callBack);

    void getImageByUrl(const std::string& imageURL, platform::Image* target);
    void getImageByUrl(const std::string& imageURL, std::function<void(platform::TexturePtr)> callBack);

  private:
    platform::Routine Download(std::string url, platform::Weak<platform::Image> target,
                               std::function<void(platform::TexturePtr)> callBack);
};
