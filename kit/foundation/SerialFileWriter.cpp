#include "kit/foundation/SerialFileWriter.h"

#include "kit/dispatch/Threads.h"
#include "kit/foundation/Files.h"

#include <map>
#include <mutex>
#include <system_error>
#include <utility>

namespace kit {

struct SerialFileWriter::State {
    std::shared_ptr<SerialQueue> queue;
};

namespace {

struct WriterRegistry {
    // Guards writers.
    std::mutex mutex;
    // Writers are kept for the whole run: dropping one while its queue still holds work would
    // let a second writer for the same path race it.
    std::map<std::filesystem::path, std::shared_ptr<SerialFileWriter>> writers;
};

WriterRegistry& writerRegistry() {
    static WriterRegistry* s_registry = new WriterRegistry;
    return *s_registry;
}

// "a/./b" and "a/b", relative and absolute, name the same writer.
std::filesystem::path key(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

}  // namespace

SerialFileWriter::SerialFileWriter(std::filesystem::path path)
    : m_path(std::move(path))
    , m_state(std::make_shared<State>()) {
    m_state->queue = SerialQueue::create("file writer " + m_path.filename().string());
}

std::shared_ptr<SerialFileWriter> SerialFileWriter::forPath(const std::filesystem::path& path) {
    std::filesystem::path normal = key(path);
    WriterRegistry& registry = writerRegistry();
    std::scoped_lock lock(registry.mutex);
    auto& writer = registry.writers[normal];
    if (writer == nullptr) {
        writer.reset(new SerialFileWriter(std::move(normal)));
    }
    return writer;
}

void SerialFileWriter::write(std::string bytes, std::function<void(bool)> done) {
    m_state->queue->async([path = m_path, bytes = std::move(bytes), done = std::move(done)] {
        // Writer queue.
        const bool ok = files::writeAtomically(path, bytes);
        if (done) {
            done(ok);
        }
    });
}

void SerialFileWriter::remove(std::function<void(bool)> done) {
    m_state->queue->async([path = m_path, done = std::move(done)] {
        // Writer queue.
        const bool ok = files::remove(path);
        if (done) {
            done(ok);
        }
    });
}

void SerialFileWriter::flush() {
    m_state->queue->sync([] {});
}

}  // namespace kit
