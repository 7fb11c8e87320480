/*
 * Stores named blocks of float samples in one file and reads them back only after checking them.
 * The file is a header, a table with one row per sound, a checksum of everything before it, and
 * then the sample blocks in table order. Write builds that layout; Count and Read both go through
 * ReadTable, which refuses the whole file on any mismatch, and Read also checks the block it
 * loads. Numbers are stored as raw memory in the machine's own byte order, so fields must be put
 * and taken in the same order and with the same widths.
 */
#include "front_end/sound/sound_cache.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "front_end/sound/synth.h"

namespace sound_cache {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'C', 'A', 'M', 'S', 'N', 'D', '1', '\n'};
// Bounds names on both sides: Write refuses a longer one, and ReadTable takes a longer length for
// damage.
constexpr std::uint32_t kLongestName = 256;
// More samples than any sound of the game has (ten minutes), so that a damaged count is refused
// before anything is allocated for it.
constexpr std::uint64_t kMostSamples = 600ull * synth::kSampleRate;

// FNV-1a over 64-bit words (and the bytes left over), quick over megabytes of samples.
std::uint64_t Checksum(const void* data, std::size_t size, std::uint64_t hash = 1469598103934665603ull) {
    constexpr std::uint64_t kPrime = 1099511628211ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    // Whole words first, then single bytes: 20 bytes take two rounds here and four in the loop
    // below.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        // Copied rather than cast, since the data need not be aligned for a 64-bit read.
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * kPrime;
    }
    for (; i < size; ++i)
        hash = (hash ^ bytes[i]) * kPrime;
    return hash;
}

// One table row: `offset` is in bytes from the start of the file, while `count` is in samples, not
// bytes.
struct Entry {
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t count = 0;
    std::uint64_t checksum = 0;
};

// Appends `value`'s bytes.
template <class T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads a `T` at `at` of `data`, moving `at` past it; false past the end.
template <class T>
bool Take(const std::string& data, std::size_t& at, T& value) {
    // The first test keeps the unsigned subtraction in the second from wrapping round.
    if (at > data.size() || data.size() - at < sizeof value)
        return false;
    std::memcpy(&value, data.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

// The table of a file: its entries, checked against the file's size and the table's checksum.
bool ReadTable(std::ifstream& in, std::uint64_t fileSize, std::vector<Entry>& entries) {
    // The table is small; read at most a few kilobytes of it.
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, 64 * 1024)), '\0');
    if (!in.read(head.data(), static_cast<std::streamsize>(head.size())))
        return false;
    std::size_t at = 0;
    char magic[sizeof kMagic];
    std::uint32_t version = 0, count = 0;
    // The version is compared before anything after it is read, as another version may lay out the
    // rest differently.
    if (!Take(head, at, magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
        !Take(head, at, version) || version != synth::kVersion || !Take(head, at, count) || count > 1000)
        return false;
    for (std::uint32_t k = 0; k < count; ++k) {
        Entry entry;
        std::uint32_t length = 0;
        if (!Take(head, at, length) || length > kLongestName || head.size() - at < length)
            return false;
        entry.name.assign(head, at, length);
        at += length;
        if (!Take(head, at, entry.offset) || !Take(head, at, entry.count) || !Take(head, at, entry.checksum))
            return false;
        entries.push_back(std::move(entry));
    }
    // The checksum covers the bytes up to here, so the mark is set before the checksum itself is
    // taken.
    const std::size_t tableEnd = at;
    std::uint64_t checksum = 0;
    if (!Take(head, at, checksum) || checksum != Checksum(head.data(), tableEnd))
        return false;
    // `at` is now past the checksum, so a smaller offset would point into the table. Dividing the
    // room left, rather than multiplying the count, can't overflow: a 1000-byte file with a block
    // at 900 has room for 100 / 4 = 25 samples.
    for (const Entry& entry : entries) {
        if (entry.count == 0 || entry.count > kMostSamples || entry.offset < at || entry.offset > fileSize ||
            (fileSize - entry.offset) / sizeof(float) < entry.count)
            return false;
    }
    return true;
}

}  // namespace

std::string DefaultFile() {
    const std::string name = "sounds-v" + std::to_string(synth::kVersion) + ".bin";
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // An empty or relative value counts as unset and falls through to HOME.
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "caminhos" / name).string();
    const char* home = std::getenv("HOME");
    if (home && *home)
        return (fs::path(home) / ".cache" / "caminhos" / name).string();
    return {};
}

bool Count(const std::string& path, std::string_view name, std::size_t& count) {
    count = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    std::vector<Entry> entries;
    // The error is tested first because a failed file_size returns no usable size.
    if (error || !ReadTable(in, size, entries))
        return false;
    for (const Entry& entry : entries) {
        if (entry.name == name) {
            count = static_cast<std::size_t>(entry.count);
            return true;
        }
    }
    return false;
}

bool Read(const std::string& path, std::string_view name, std::vector<float>& samples) {
    samples.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return false;
    std::vector<Entry> entries;
    if (!ReadTable(in, size, entries))
        return false;
    for (const Entry& entry : entries) {
        if (entry.name != name)
            continue;
        // ReadTable has held the count to what fits in the file, so this allocates no more than
        // the file's size.
        std::vector<float> read(static_cast<std::size_t>(entry.count));
        in.clear();
        in.seekg(static_cast<std::streamoff>(entry.offset));
        if (!in.read(reinterpret_cast<char*>(read.data()),
                     static_cast<std::streamsize>(read.size() * sizeof(float))))
            return false;
        // Checked while still in the local vector, so `samples` stays empty when the block is
        // damaged.
        if (Checksum(read.data(), read.size() * sizeof(float)) != entry.checksum)
            return false;
        samples = std::move(read);
        return true;
    }
    return false;
}

bool Write(const std::string& path, const std::vector<std::pair<std::string, std::vector<float>>>& sounds,
           std::string& error) {
    std::string table;
    table.append(kMagic, sizeof kMagic);
    Put(table, synth::kVersion);
    Put(table, static_cast<std::uint32_t>(sounds.size()));
    // Starts with the header and the table's closing checksum. The rows are added below, because
    // the first offset needs the full table size before any row is written.
    std::size_t tableSize = table.size() + sizeof(std::uint64_t);
    for (const auto& [name, samples] : sounds) {
        if (name.size() > kLongestName || samples.empty() || samples.size() > kMostSamples) {
            error = "the sound '" + name + "' can't be kept";
            return false;
        }
        // Must match the fields put for each row below: a six-letter name takes 4 + 6 + 24 = 34
        // bytes.
        tableSize += sizeof(std::uint32_t) + name.size() + 3 * sizeof(std::uint64_t);
    }
    std::uint64_t offset = tableSize;
    for (const auto& [name, samples] : sounds) {
        Put(table, static_cast<std::uint32_t>(name.size()));
        table += name;
        Put(table, offset);
        Put(table, static_cast<std::uint64_t>(samples.size()));
        Put(table, Checksum(samples.data(), samples.size() * sizeof(float)));
        // Blocks follow one another without gaps: with a 200-byte table and a first sound of 100
        // samples, the second starts at 600.
        offset += samples.size() * sizeof(float);
    }
    Put(table, Checksum(table.data(), table.size()));

    std::error_code fsError;
    const fs::path target(path);
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), fsError);
    if (fsError) {
        error = "can't make the folder '" + target.parent_path().string() + "': " + fsError.message();
        return false;
    }
    // A new file beside the old one, put in its place only once whole: a reader never sees half.
    const std::string temporary = path + "." + std::to_string(::getpid()) + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(table.data(), static_cast<std::streamsize>(table.size()));
        // Same order as the table's rows, since the offsets were counted that way.
        for (const auto& entry : sounds) {
            const std::vector<float>& samples = entry.second;
            out.write(reinterpret_cast<const char*>(samples.data()),
                      static_cast<std::streamsize>(samples.size() * sizeof(float)));
        }
        // Closing flushes what is still buffered, so the stream is tested only afterwards; a
        // failed open or write shows up in the same test.
        out.close();
        if (!out) {
            error = "can't write '" + temporary + "'";
            fs::remove(temporary, fsError);
            return false;
        }
    }
    // The temporary file is in the target's own folder, so this is a rename within one file
    // system, which replaces the old file in one step.
    fs::rename(temporary, target, fsError);
    if (fsError) {
        error = "can't put '" + temporary + "' in place: " + fsError.message();
        // Reuses `fsError`, so the message has to be built before this call.
        fs::remove(temporary, fsError);
        return false;
    }
    return true;
}

}  // namespace sound_cache
