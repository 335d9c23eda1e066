#pragma once

#include "kit/base/Object.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class Image;

// Remote pictures by address: a bounded memory cache in front of a disk cache under
// Library/Caches/images/, whose file names are the MD5 hex of the address, in front of a GET on
// a worker of the default global queue. Only http and https addresses are fetched. Requests for
// one address while its fetch runs share that fetch. Main thread only.
class ImageCache : public Object {
public:
    // Null when the address was refused, the fetch failed or the reply is not a picture.
    using Completion = std::function<void(std::shared_ptr<Image> image)>;

    static constexpr std::size_t kDefaultMemoryBytes = 32u << 20;

    // The app's one cache; made on first use and never destroyed.
    static ImageCache& shared();
    // A cache of its own memory over the same disk folder; for tests.
    static std::shared_ptr<ImageCache> create(std::size_t memoryBytes = kDefaultMemoryBytes);

    // Answers at once, before returning, from memory or for a refused address; otherwise later,
    // on main, once the disk or the server has answered.
    void loadImage(const std::string& url, Completion completion);
    // The picture already in memory, or null.
    [[nodiscard]] std::shared_ptr<Image> cachedImage(const std::string& url);

    // Library/Caches/images/ of the current data root.
    [[nodiscard]] static std::filesystem::path folder();
    // Any thread.
    [[nodiscard]] static std::filesystem::path fileForUrl(const std::string& url);

    // No progress for this long ends a fetch.
    void setTimeoutSeconds(double seconds) { m_timeoutSeconds = seconds; }
    // Drops the memory copies; the files stay.
    void clearMemory();
    // Bytes of decoded pixels held in memory.
    [[nodiscard]] std::size_t memoryBytes() const { return m_memoryBytes; }

protected:
    explicit ImageCache(std::size_t memoryCapacity);

private:
    struct Entry {
        std::string url;
        std::shared_ptr<Image> image;
        std::size_t bytes = 0;
    };

    // Worker: the file if it decodes, else the server's reply, kept on disk when it decodes.
    [[nodiscard]] static std::shared_ptr<Image> fetch(const std::string& url, double timeout);
    void didFetch(const std::string& url, std::shared_ptr<Image> image);
    void remember(const std::string& url, std::shared_ptr<Image> image);

    std::size_t m_memoryCapacity;
    std::size_t m_memoryBytes = 0;
    double m_timeoutSeconds = 15;
    // Most recently used first.
    std::list<Entry> m_entries;
    std::map<std::string, std::list<Entry>::iterator> m_index;
    // Who waits for each fetch under way, in asking order.
    std::map<std::string, std::vector<Completion>> m_waiting;
};

}  // namespace kit
