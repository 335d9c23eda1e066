#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

enum class LogLevel { Debug, Info, Warning, Error };

// One line per event at the app's edge: never bodies, form fields, cookies, header values,
// passwords, tokens, secrets or a user's ids next to their data. Any thread.
void log(LogLevel level, std::string_view area, std::string_view message);
inline void logDebug(std::string_view area, std::string_view message) {
    log(LogLevel::Debug, area, message);
}
inline void logInfo(std::string_view area, std::string_view message) {
    log(LogLevel::Info, area, message);
}
inline void logWarning(std::string_view area, std::string_view message) {
    log(LogLevel::Warning, area, message);
}
inline void logError(std::string_view area, std::string_view message) {
    log(LogLevel::Error, area, message);
}

// Debug lines are dropped unless enabled (the --verbose flag).
void setDebugLogging(bool enabled);

struct LogLine {
    LogLevel level;
    std::string area;
    std::string message;
};

// Collects every line logged while it lives, instead of writing them to standard error.
// For tests; one at a time.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    [[nodiscard]] std::vector<LogLine> lines() const;
    // Whether any captured line contains `text`.
    [[nodiscard]] bool contains(std::string_view text) const;
};

}  // namespace kit
