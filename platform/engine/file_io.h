#pragma once
// Whole-file reading and writing, the one way every part of the program reads a file it was given
// (boards, catalogues, language files, images, sounds) and writes a file the player asked for
// (screenshots, exported sounds). Nothing here logs: the caller knows what the file is for and
// says so with the reason given back.
//
//   std::string error;
//   auto text = platform::ReadTextFile(path, error);   // nothing, with error, when unusable
//   if (!platform::WriteFileAtomically(path, bytes, error)) ...  // old file kept, no partial file

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The bytes of the file, or nothing with `error` set to "can't read '<path>': <reason>".
std::optional<std::string> ReadFileBytes(const std::string& path, std::string& error);

// The same for a text: a file in which a NUL byte is followed by more bytes is refused (a reader
// that stops at the NUL would take half a file for a whole one). One NUL at the very end, as
// some tools write, is dropped.
std::optional<std::string> ReadTextFile(const std::string& path, std::string& error);

// The position of a NUL byte that has more bytes after it, or nothing when there is none.
std::optional<std::size_t> EmbeddedNul(std::string_view text);

// Writes `bytes` as the whole content of `path`: first into a new file of a unique temporary
// name in the same folder, flushed to the disk, then renamed over `path`. On any failure (a full
// disk, a folder that can't be written) the temporary file is removed, `path` is left as it was
// and false comes back with `error` naming the file and the reason.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// Creates the folder `path` and every missing folder above it with `mode`; folders that already
// exist keep their own mode. False with `error` when one can't be made or is not a folder.
bool CreateDirectories(const std::string& path, mode_t mode, std::string& error);

}  // namespace platform
