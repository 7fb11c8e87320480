#pragma once
// Writes samples (floats in -1..1, channels interleaved) as a 16-bit PCM WAV file, and reads
// such a file back (for checks of what was written).

#include <string>
#include <vector>

// False, with `error` naming the file and the problem, when it cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels, int frequency,
              std::string& error);
// False, with `error`, when the file is not a 16-bit PCM WAV file.
bool ReadWav(const std::string& path, std::vector<float>& samples, int& channels, int& frequency,
             std::string& error);
