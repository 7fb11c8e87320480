/*
 * Loads the "versions" text, cuts it into lines and stores the values found in the second and
 * third. ParseVersions works on plain text and touches no instance; ReadVersions hands it the two
 * fields. Either getter can trigger a read, and one read fills both fields, so no call has to come
 * first.
 */
#include "front_end/common/version_tracker_from_file.h"

#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"

namespace {

// The part between the first and the second "=", without carriage returns and line feeds.
bool ValueOf(const std::string& line, std::string& out) {
    const auto first = line.find('=');
    if (first == std::string::npos)
        return false;
    // A second "=" ends the value: "v=1.2=x" gives "1.2", while "v=1.2" runs to the end of the
    // line.
    const auto second = line.find('=', first + 1);
    std::string value =
        line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    std::string clean;
    for (const char c : value) {
        if (c != '\r' && c != '\n')
            clean += c;
    }
    out = clean;
    return true;
}

}  // namespace

bool VersionTrackerFromFile::ParseVersions(const std::string& text, std::string& bundleVersion,
                                           std::string& buildNumber) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        const auto end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    // Separate statements, so a bundle line that fails does not keep the build number from being
    // read; the results are joined only in the return. The size tests guard the indexes when the
    // text is short.
    const bool bundle = lines.size() > 1 && ValueOf(lines[1], bundleVersion);
    const bool build = lines.size() > 2 && ValueOf(lines[2], buildNumber);
    return bundle && build;
}

void VersionTrackerFromFile::ReadVersions() {
    const auto text = platform::Resources::LoadText("versions");
    if (!text)
        return;
    if (!ParseVersions(*text, BUNDLE_VERSION, VERSION_NUMBER))
        platform::Log::Warning(
            "VersionTrackerFromFile: the \"versions\" resource does not hold a name=value line for "
            "both the bundle version and the build number");
}

std::string VersionTrackerFromFile::GetBundleVersion() {
    if (BUNDLE_VERSION == "0")
        ReadVersions();
    return BUNDLE_VERSION;
}

std::string VersionTrackerFromFile::GetBuildNumber() {
    if (VERSION_NUMBER == "0")
        ReadVersions();
    return VERSION_NUMBER;
}
