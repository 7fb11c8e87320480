#pragma once
// Info, warning and error lines of the whole program, through spdlog. Nothing here is shown to
// the player; tests attach a LogCapture to check that a given line was written.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Lines below this level are dropped (the console sink only; captures see every line).
    static void SetLevel(LogLevel level);
    // Parses "info", "warning" or "error"; false for anything else.
    static bool ParseLevel(std::string_view text, LogLevel& level);
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// While alive, records every line written, at every level. Captures nest.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // True when a line of that level contains the given text.
    bool Contains(LogLevel level, std::string_view part) const;
    bool ContainsError(std::string_view part) const { return Contains(LogLevel::Error, part); }
    bool ContainsWarning(std::string_view part) const { return Contains(LogLevel::Warning, part); }
    int Count(LogLevel level) const;
    void Clear();

    // Called by Log for every line.
    void Record(LogLevel level, std::string_view message);

  private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace platform
