// Replays saved inputs through a fuzz target's entry point, for builds without libFuzzer: every
// file named on the command line, and every file of every folder named, once each in name order.
// A crash or a sanitizer report names the input it came from, printed just before it runs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = argv[i];
        std::error_code error;
        if (fs::is_directory(arg, error)) {
            for (const auto& entry : fs::directory_iterator(arg)) {
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            }
        } else if (fs::is_regular_file(arg, error)) {
            inputs.push_back(arg);
        } else {
            std::cerr << "replay: " << arg.string() << " is neither a file nor a folder\n";
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::cerr << "usage: " << argv[0] << " FILE_OR_FOLDER...  (no inputs found)\n";
        return 2;
    }
    for (const auto& path : inputs) {
        std::cout << "replay: " << path.string() << std::endl;
        std::string error;
        const std::optional<std::string> data = platform::ReadFileBytes(path.string(), error);
        if (!data) {
            std::cerr << "replay: " << error << "\n";
            return 2;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data->data()), data->size());
    }
    std::cout << "replay: " << inputs.size() << " inputs, none crashed\n";
    return 0;
}
