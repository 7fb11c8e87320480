/*
 * Moves the assets root to a folder made for the running test and unloads the language table, so
 * the first lookup reads what the test has written by then; TearDown undoes both.
 */
#pragma once
// A test fixture with an assets folder of its own, holding whichever language files a test
// writes; the language table is loaded again from it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "front_end/localization/language.h"
#include "platform/engine/resources.h"

class LanguageFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        previousRoot_ = platform::Resources::AssetsRoot();
        // The process id keeps runs at the same time apart, and the suite and test names keep the
        // tests of one run apart.
        root_ = std::filesystem::temp_directory_path() /
                ("caminhos_lang_" + std::to_string(::getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                 "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Lang");
        platform::Resources::SetAssetsRoot(root_.string());
        Language::Unload();
    }
    void TearDown() override {
        // Drops this test's texts, or the next lookup elsewhere would still be answered from them.
        Language::Unload();
        platform::Resources::SetAssetsRoot(previousRoot_);
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& language, const std::string& text) {
        std::ofstream(root_ / "Lang" / (language + ".txt"), std::ios::binary) << text;
    }

    std::filesystem::path root_;
    std::string previousRoot_;
};
