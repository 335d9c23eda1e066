#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace kit {

// The one writer of a file: writes and removals run on a serial queue in call order, each write
// atomic. Get it by path; the same path gives the same writer. Any thread.
class SerialFileWriter {
public:
    static std::shared_ptr<SerialFileWriter> forPath(const std::filesystem::path& path);

    // `done`, when given, runs on the writer's queue after the write with its outcome.
    void write(std::string bytes, std::function<void(bool)> done = {});
    void remove(std::function<void(bool)> done = {});
    // Waits until every write and removal called so far has taken effect. Never from a `done`.
    void flush();

    // Absolute and normalised.
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    explicit SerialFileWriter(std::filesystem::path path);
    struct State;
    std::filesystem::path m_path;
    std::shared_ptr<State> m_state;
};

}  // namespace kit
