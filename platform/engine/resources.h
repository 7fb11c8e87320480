#pragma once
// Text resources by name ("Lang/Portuguese", "versions") read from the assets folder. A name is
// looked up as the file itself, then with ".txt" and ".json" appended. Names that climb out of
// the assets folder ("../x", absolute paths) are refused.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Resources {
  public:
    static void SetAssetsRoot(std::string root);
    static const std::string& AssetsRoot();
    // The file behind a resource name, or empty when there is none.
    static std::string PathOf(std::string_view name);
    static bool Exists(std::string_view name) { return !PathOf(name).empty(); }
    // The whole text of the resource, or nothing: no log line when there is none (absence may be
    // normal), an error line when it can't be read or is not text (a NUL byte inside).
    static std::optional<std::string> LoadText(std::string_view name);
};

}  // namespace platform
