/*
 * Checks reading and atomic writing of whole files on a real disk. SetUp gives the running test an
 * empty scratch folder, Put fills it through the atomic writer, and the read functions then show
 * what reached the disk. FileCount reveals a temporary file left behind by a failed write. The
 * full-disk test mounts a small file system on the same folder, so its files have to be written
 * after the mount.
 */
#include "platform/engine/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/platform/engine/small_file_system.h"

namespace {

using namespace std::string_literals;

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep test processes that run side by side out of one
        // another's folder; the removal below clears what a killed run with the same id left.
        dir = fs::temp_directory_path() / ("caminhos-file-io-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Put(const std::string& name, const std::string& bytes) {
        std::string error;
        // A fatal ASSERT can't be used in a function that returns a value, so a failed write is
        // recorded and the path is returned anyway.
        EXPECT_TRUE(platform::WriteFileAtomically((dir / name).string(), bytes, error)) << error;
        return (dir / name).string();
    }
    std::size_t FileCount() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
            ++count;
        return count;
    }

    fs::path dir;
};

TEST_F(FileIoTest, TextIsReadWholeAndRefusedWhenANulByteHasMoreAfterIt) {
    struct Case {
        std::string bytes;
        const char* expected;  // null: refused
    };
    // The s suffix keeps the bytes after a NUL: "half\0the rest"s has 13 bytes, where a plain
    // literal would end after 4. A single final NUL is dropped (16 bytes read as 15), but in
    // "\0\0" the first one has a byte after it.
    const Case cases[] = {
        {"key=text\r\nsecond=line\r\n", "key=text\r\nsecond=line\r\n"},
        {"", ""},
        {"ends with a NUL\0"s, "ends with a NUL"},
        {"half\0the rest"s, nullptr},
        {"\0\0"s, nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = Put("text", c.bytes);
        std::string error;
        const auto text = platform::ReadTextFile(path, error);
        if (c.expected) {
            ASSERT_TRUE(text) << error;
            EXPECT_EQ(*text, c.expected);
        } else {
            EXPECT_FALSE(text);
            EXPECT_NE(error.find("NUL byte at byte"), std::string::npos) << error;
        }
        // Bytes are bytes: every NUL stays.
        std::string bytesError;
        EXPECT_EQ(platform::ReadFileBytes(path, bytesError), c.bytes);
    }
    std::string error;
    EXPECT_FALSE(platform::ReadFileBytes((dir / "missing").string(), error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(platform::ReadTextFile(dir.string(), error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

TEST_F(FileIoTest, AtomicWriteReplacesTheFileWholeAndLeavesNothingBehindWhenItFails) {
    const std::string path = Put("picture.png", "first");
    Put("picture.png", "second, longer");
    std::string error;
    EXPECT_EQ(platform::ReadFileBytes(path, error), "second, longer");
    EXPECT_EQ(FileCount(), 1u);

    EXPECT_FALSE(platform::WriteFileAtomically((dir / "no" / "such" / "folder.png").string(), "x", error));
    EXPECT_NE(error.find("folder.png"), std::string::npos) << error;
    EXPECT_FALSE(platform::WriteFileAtomically(dir.string() + "/", "x", error));
}

TEST_F(FileIoTest, AFullDiskKeepsTheOldFileAndLeavesNoPartOfTheNewOne) {
    const std::string why = test_support::SmallFileSystem::Mount(dir, 64 * 1024);
    if (!why.empty())
        GTEST_SKIP() << why;
    const std::string path = Put("sound.wav", "the old sound");
    const fs::path filler = test_support::SmallFileSystem::Fill(dir);
    std::string error;
    // 256 KiB is more than the whole 64 KiB disk, so the write would fail even without the filler.
    EXPECT_FALSE(platform::WriteFileAtomically(path, std::string(256 * 1024, 's'), error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_EQ(platform::ReadFileBytes(path, error), "the old sound");
    EXPECT_EQ(FileCount(), 2u) << "the sound and the filler, no temporary file";
    EXPECT_FALSE(
        platform::WriteFileAtomically((dir / "new.wav").string(), std::string(256 * 1024, 's'), error));
    EXPECT_FALSE(fs::exists(dir / "new.wav"));
    EXPECT_EQ(FileCount(), 2u);
    // The folder is a mount point until here, and TearDown can't remove it while it is mounted.
    test_support::SmallFileSystem::Unmount(dir);
}

}  // namespace
