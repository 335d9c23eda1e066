/*
 * Maps a file name to its path in the personal-info folder and leaves the JSON encoding and disk
 * work to the kit. Reads open the file directly, while writes, removals and flushes go through the
 * path's serial writer, so a read right after a write may still find the old content unless flush
 * comes between.
 */
#include "mycards/PlayerFiles.h"

#include "kit/base/Log.h"
#include "kit/foundation/KeyedArchive.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/SerialFileWriter.h"

#include <utility>

std::filesystem::path PlayerFiles::path(std::string_view name) {
    return kit::Paths::personalInfo() / std::string(name);
}

std::optional<kit::Json> PlayerFiles::read(std::string_view name) {
    return kit::archive::readJsonFile(path(name));
}

void PlayerFiles::write(std::string_view name, const kit::Json& content) {
    // The callback owns a copy of the name, because the caller's view may be gone when the writer
    // reports.
    kit::SerialFileWriter::forPath(path(name))
        ->write(kit::archive::encodeJson(name, content), [name = std::string(name)](bool ok) {
            // Writer queue.
            if (!ok) {
                kit::logError("files", name + " could not be written");
            }
        });
}

void PlayerFiles::remove(std::string_view name) {
    kit::SerialFileWriter::forPath(path(name))->remove();
}

void PlayerFiles::flush(std::string_view name) {
    kit::SerialFileWriter::forPath(path(name))->flush();
}
