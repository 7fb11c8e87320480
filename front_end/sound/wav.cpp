/*
 * Turns float samples into the bytes of a WAV file and back. Writing builds the header and the
 * samples in one byte vector and hands it over in a single call, while reading loads the whole
 * file and walks its chunks until it meets the sound data. The Put and Get helpers fix the byte
 * order as little-endian by shifting, whatever the machine's own order. Failures come back as
 * false with a text in `error`.
 */
#include "front_end/sound/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/engine/file_io.h"

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Writes the characters without the closing zero, so a tag must have its full four, spaces
// included, or the fields after it shift.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (const char* c = tag; *c; ++c)
        out.push_back(static_cast<std::uint8_t>(*c));
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    // The top byte is widened before its shift, as 0x80 or more shifted by 24 would not fit an
    // int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t GetU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels, int frequency,
              std::string& error) {
    if (channels < 1 || channels > 2 || frequency <= 0) {
        error = path + ": bad format (" + std::to_string(channels) + " channels, " +
                std::to_string(frequency) + " Hz)";
        return false;
    }
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // The size counts what follows these first 8 bytes: 100 samples make 200 data bytes, a size of
    // 236 and a file of 244.
    PutU32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVEfmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1);  // PCM
    PutU16(bytes, static_cast<std::uint16_t>(channels));
    PutU32(bytes, static_cast<std::uint32_t>(frequency));
    PutU32(bytes, static_cast<std::uint32_t>(frequency * channels * 2));
    PutU16(bytes, static_cast<std::uint16_t>(channels * 2));
    PutU16(bytes, 16);
    PutTag(bytes, "data");
    PutU32(bytes, dataBytes);
    for (float s : samples) {
        // Clamping keeps loud samples from wrapping in 16 bits. 0.5 becomes 16383.5, rounded to
        // 16384, and -1 becomes -32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutU16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    // Whole or not at all: a full disk leaves no cut-off sound behind.
    return platform::WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

bool ReadWav(const std::string& path, std::vector<float>& samples, int& channels, int& frequency,
             std::string& error) {
    const std::optional<std::string> file = platform::ReadFileBytes(path, error);
    if (!file)
        return false;
    const std::vector<std::uint8_t> bytes(file->begin(), file->end());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = path + ": not a WAV file";
        return false;
    }
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = GetU32(bytes.data() + at + 4);
        const std::uint8_t* body = bytes.data() + at + 8;
        // The loop condition keeps at + 8 within the file, so this subtraction cannot wrap below
        // zero.
        if (size > bytes.size() - at - 8) {
            error = path + ": a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (GetU16(body) != 1 || GetU16(body + 14) != 16) {
                error = path + ": not 16-bit PCM";
                return false;
            }
            channels = GetU16(body + 2);
            frequency = static_cast<int>(GetU32(body + 4));
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (!haveFormat) {
                error = path + ": data before the format";
                return false;
            }
            samples.clear();
            for (std::uint32_t i = 0; i + 1 < size; i += 2)
                samples.push_back(static_cast<std::int16_t>(GetU16(body + i)) / 32768.0f);
            return true;
        }
        // Chunks start on even offsets: a 5-byte body is followed by a pad byte, so the step is
        // 14.
        at += 8 + size + (size & 1);
    }
    error = path + ": no sound data";
    return false;
}
