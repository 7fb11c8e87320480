#pragma once
// Reads the app's bundle version and build number from the text resource "versions": a header
// line, then "name=bundle version", then "name=build number".

#include <string>

#include "front_end/common/singleton.h"

class VersionTrackerFromFile : public Singleton<VersionTrackerFromFile> {
  public:
    // "0" until read.
    std::string BUNDLE_VERSION = "0";
    std::string VERSION_NUMBER = "0";

    // The value, reading the resource again first while it is still "0".
    std::string GetBundleVersion();
    std::string GetBuildNumber();

    // Reads "versions"; without it the values stay as they are.
    void ReadVersions();
    // Takes the values out of the resource's text; a line that is missing or has no "=" leaves
    // its value as it is. False when either value could not be read.
    static bool ParseVersions(const std::string& text, std::string& bundleVersion, std::string& buildNumber);

  protected:
    void Awake() override { ReadVersions(); }
};
