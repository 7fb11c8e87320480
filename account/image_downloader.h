#pragma once
// Shows a picture from an address: a downloader lives on a scene object of its own for one
// download, puts the picture on the target image when it came and could be read, and leaves the
// image as it was otherwise. Asked to, it also writes the picture as a PNG file (a 1 by 1
// placeholder when the download failed); a file that can't be written is logged with
// "Image couldn't save. Error: " and the reason.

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
    // subscribed to the downloader's finish event. With `saveImage`, the picture is also written
    // as PNG to `path`.
    static ImageDownloader* GetImageByUrl(const std::string& imageURL, platform::Image* target,
                                          std::function<void()> onFinish = {}, bool saveImage = false,
                                          const std::string& path = {});
    // Downloads and hands the texture to `callBack` (not called when the download failed).
    static ImageDownloader* GetImageByUrl(const std::string& imageURL,
                                          std::function<void(platform::TexturePtr)> callBack);

    void getImageByUrl(const std::string& imageURL, platform::Image* target, bool saveImage = false,
                       const std::string& path = {});
    void getImageByUrl(const std::string& imageURL, std::function<void(platform::TexturePtr)> callBack);

  private:
    platform::Routine Download(std::string url, platform::Weak<platform::Image> target,
                               std::function<void(platform::TexturePtr)> callBack, bool saveImage,
                               std::string path);
};
