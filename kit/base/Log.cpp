#include "kit/base/Log.h"

#include "kit/base/Check.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace kit {

namespace {

std::atomic<bool> s_debugLogging{false};

// Guards s_capturing and s_captured.
std::mutex s_mutex;
bool s_capturing = false;
std::vector<LogLine> s_captured;

}  // namespace

void log(LogLevel level, std::string_view area, std::string_view message) {
    const std::scoped_lock lock(s_mutex);
    // A capture takes every line, debug ones too, so a test can check what was never written.
    if (s_capturing) {
        s_captured.push_back(LogLine{level, std::string(area), std::string(message)});
        return;
    }
    if (level == LogLevel::Debug && !s_debugLogging.load(std::memory_order_relaxed)) {
        return;
    }
    // One write per line, so lines from several threads never interleave.
    std::string line;
    line.reserve(area.size() + message.size() + 3);
    line.append(area).append(": ").append(message).append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void setDebugLogging(bool enabled) {
    s_debugLogging.store(enabled, std::memory_order_relaxed);
}

ScopedLogCapture::ScopedLogCapture() {
    const std::scoped_lock lock(s_mutex);
    KIT_CHECK(!s_capturing);
    s_capturing = true;
    s_captured.clear();
}

ScopedLogCapture::~ScopedLogCapture() {
    const std::scoped_lock lock(s_mutex);
    s_capturing = false;
    s_captured.clear();
}

std::vector<LogLine> ScopedLogCapture::lines() const {
    const std::scoped_lock lock(s_mutex);
    return s_captured;
}

bool ScopedLogCapture::contains(std::string_view text) const {
    const std::scoped_lock lock(s_mutex);
    for (const LogLine& line : s_captured) {
        if (line.area.find(text) != std::string::npos ||
            line.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace kit
