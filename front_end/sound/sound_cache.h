#pragma once
// The made sounds kept on disk between runs, so that a match need not synthesise them again: one
// file of named sample blocks, each with its own checksum. The file carries the synthesiser's
// version (synth::kVersion); a file of another version, or one that is short, damaged or not such
// a file at all, is never trusted: reading from it gives nothing, and the caller makes the sound
// afresh and writes the file again.
//
//   std::vector<float> samples;
//   if (!sound_cache::Read(path, "Payday", samples)) { ...make them...; sound_cache::Write(path, all); }

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sound_cache {

// $XDG_CACHE_HOME/caminhos/sounds-vN.bin, else ~/.cache/caminhos/sounds-vN.bin; empty without
// either (no cache).
std::string DefaultFile();

// The samples stored under `name`. False (and `samples` empty) when the file is missing, of
// another version, damaged, or has no such sound.
bool Read(const std::string& path, std::string_view name, std::vector<float>& samples);

// How many samples the file holds under `name`, from its table alone (the samples themselves are
// checked when read). False when the file is missing, of another version, damaged in its table, or
// has no such sound.
bool Count(const std::string& path, std::string_view name, std::size_t& count);

// Writes every sound into a new file that replaces `path` whole (its folder made when missing);
// false, with `error`, when it can't be written (the old file, if any, stays).
bool Write(const std::string& path, const std::vector<std::pair<std::string, std::vector<float>>>& sounds,
           std::string& error);

}  // namespace sound_cache
