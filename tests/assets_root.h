#pragma once
// A case that loads the game's scenes reads the source tree's assets: CTest gives their folder in
// CAMINHOS_ASSETS (a run by hand from the tree's root finds "assets"). The assets root is put back
// as it was after each case, so a case that sets its own leaves none to the next.
//
//   class MatchTest : public testing_assets::AssetsRootTest {
//       void TearDown() override {
//           platform::Time::SetTimeScale(1.0f);
//           AssetsRootTest::TearDown();
//       }
//   };

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/engine/resources.h"

namespace testing_assets {

class AssetsRootTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = platform::Resources::AssetsRoot();
        const char* dir = std::getenv("CAMINHOS_ASSETS");
        platform::Resources::SetAssetsRoot(dir ? dir : "assets");
    }
    void TearDown() override { platform::Resources::SetAssetsRoot(previous_); }

  private:
    std::string previous_;
};

}  // namespace testing_assets
