/*
 * Each line goes through Log::Write, which hands it first to every registered LogCapture and then
 * to one spdlog logger on stderr. The level set on that logger filters the console only, since
 * captures are served before it is consulted. Captures register themselves on construction and
 * leave on destruction, through a shared list guarded by one mutex; each also guards its own lines
 * with a second.
 */
#include "platform/engine/log.h"

#include "platform/engine/fail_if.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace platform {
namespace {

// Built on first use, so code running during static initialisation can already log.
std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto made = std::make_shared<spdlog::logger>("caminhos", sink);
        made->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        made->set_level(spdlog::level::info);
        return made;
    }();
    return logger;
}

std::mutex& CaptureMutex() {
    static std::mutex mutex;
    return mutex;
}

// Non-owning pointers; hold CaptureMutex() for every access.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

// For "a.cpp", 12 and "no game" the text is "a.cpp:12: no game".
void LogFailure(const char* file, int line, std::string_view reason) {
    // The build writes __FILE__ from the source tree's root, so the line is the same everywhere.
    std::string text(file);
    text += ':';
    text += std::to_string(line);
    text += ": ";
    text += reason;
    Log::Error(text);
}

void Log::Write(LogLevel level, std::string_view message) {
    {
        // Held across Record so that a capture can't be destroyed while it is being called. The
        // order is this mutex, then the capture's own; Record must not log, as this mutex isn't
        // recursive.
        std::lock_guard<std::mutex> lock(CaptureMutex());
        for (LogCapture* capture : Captures())
            capture->Record(level, message);
    }
    // The message is passed as an argument, not as the format, so braces in it are printed as they
    // stand.
    Logger()->log(ToSpd(level), "{}", message);
}

void Log::SetLevel(LogLevel level) {
    Logger()->set_level(ToSpd(level));
}

// The match is exact and case-sensitive; on false, `level` keeps its old value.
bool Log::ParseLevel(std::string_view text, LogLevel& level) {
    if (text == "info") {
        level = LogLevel::Info;
    } else if (text == "warning") {
        level = LogLevel::Warning;
    } else if (text == "error") {
        level = LogLevel::Error;
    } else {
        return false;
    }
    return true;
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(CaptureMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(CaptureMutex());
    auto& captures = Captures();
    // Removal is by address, so captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

void LogCapture::Record(LogLevel level, std::string_view message) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copies the text, because the view need not outlive the call.
    lines_.push_back({level, std::string(message)});
}

// Returns a copy, which stays valid while other threads go on recording.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

// An empty `part` matches any line of that level.
bool LogCapture::Contains(LogLevel level, std::string_view part) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(part) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& line) { return line.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace platform
