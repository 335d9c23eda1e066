/*
 * Answers picture requests from memory, then the disk, then the server. loadImage looks in memory
 * and otherwise queues the completion under its address; the first in a queue starts fetch on a
 * worker, which posts its result to didFetch on the main thread. didFetch stores the picture, then
 * calls everyone who waited. The list, the index and the queues are used on main without a lock,
 * so fetch is static and gets copies of what it needs.
 */
#include "kit/net/ImageCache.h"

#include "kit/base/Check.h"
#include "kit/base/Log.h"
#include "kit/base/Url.h"
#include "kit/crypto/Crypto.h"
#include "kit/dispatch/RunLoop.h"
#include "kit/dispatch/Threads.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/Image.h"
#include "kit/net/Http.h"

#include <utility>

namespace kit {

namespace {

// Four bytes a pixel: 1000 by 500 counts as 2,000,000. Each side is widened before multiplying.
std::size_t bytesOf(const Image& image) {
    return static_cast<std::size_t>(image.pixelWidth()) *
           static_cast<std::size_t>(image.pixelHeight()) * 4;
}

}  // namespace

ImageCache& ImageCache::shared() {
    // Never destroyed: fetches still under way at exit hold it too.
    static std::shared_ptr<ImageCache>* const s_shared = new std::shared_ptr<ImageCache>(create());
    return **s_shared;
}

std::shared_ptr<ImageCache> ImageCache::create(std::size_t memoryBytes) {
    // make_shared could not reach the protected constructor.
    return std::shared_ptr<ImageCache>(new ImageCache(memoryBytes));
}

ImageCache::ImageCache(std::size_t memoryCapacity)
    : m_memoryCapacity(memoryCapacity) {
}

std::filesystem::path ImageCache::folder() {
    return Paths::library() / "Caches" / "images";
}

std::filesystem::path ImageCache::fileForUrl(const std::string& url) {
    // The digest gives a file name of fixed length, without the slashes of an address.
    return folder() / crypto::md5Hex(url, false);
}

void ImageCache::loadImage(const std::string& url, Completion completion) {
    KIT_DCHECK(RunLoop::isMainThread());
    if (!url::isHttpOrHttps(url)) {
        logDebug("net", "image address refused: not http or https");
        if (completion) {
            completion(nullptr);
        }
        return;
    }
    if (auto image = cachedImage(url)) {
        if (completion) {
            completion(std::move(image));
        }
        return;
    }
    // first is true only when no fetch runs for this address. Empty completions are queued too,
    // and didFetch skips them.
    auto [waiting, first] = m_waiting.try_emplace(url);
    waiting->second.push_back(std::move(completion));
    if (!first) {
        return;
    }
    // The time-out is read now, on main, so changing it later does not touch this fetch. self
    // keeps the cache alive until didFetch has run.
    GlobalQueue::get(QueuePriority::Default)
        .async([self = retain(this), url, timeout = m_timeoutSeconds]() mutable {
            // Worker: the disk, then the server.
            auto image = fetch(url, timeout);
            RunLoop::main().post([self = std::move(self), url, image = std::move(image)] {
                // Main: the memory cache and whoever waits.
                self->didFetch(url, image);
            });
        });
}

std::shared_ptr<Image> ImageCache::cachedImage(const std::string& url) {
    const auto found = m_index.find(url);
    if (found == m_index.end()) {
        return nullptr;
    }
    // Moves the entry to the front as the latest used. splice keeps list iterators valid, so the
    // index needs no change.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->image;
}

void ImageCache::clearMemory() {
    m_entries.clear();
    m_index.clear();
    m_memoryBytes = 0;
}

std::shared_ptr<Image> ImageCache::fetch(const std::string& url, double timeout) {
    const std::filesystem::path file = fileForUrl(url);
    // A file that decodes is used however old it is, without asking the server.
    if (files::exists(file)) {
        if (auto image = Image::fromFile(file)) {
            return image;
        }
        // A torn or foreign file: fetch it again rather than never showing the picture.
        files::remove(file);
    }
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeout;
    request.decodeContentEncoding = true;
    // Collected here so a picture too large to decode stops as soon as its header says so.
    std::string body;
    bool refused = false;
    const auto response =
        Http::send(request, [&body, &refused](long status, std::string_view chunk) {
            // An error page runs through uncollected; the status test below turns it into null.
            if (status != 200) {
                return true;
            }
            body.append(chunk);
            // Tested again with each chunk, since the picture's header may arrive in pieces.
            refused = body.size() > Http::kMaxBodyBytes || Image::isTooLargeByItsHeader(body);
            return !refused;
        });
    // Comes before the response test, because stopping the transfer leaves no response either and
    // the reason would go unlogged.
    if (refused) {
        logWarning("net",
                   "image " + Http::addressForLog(url) + ": refused after " +
                       std::to_string(body.size()) + " bytes, larger than pictures may be");
        return nullptr;
    }
    if (!response || response->status != 200) {
        return nullptr;
    }
    auto image = Image::fromData(body);
    if (!image) {
        logWarning("net",
                   "image " + Http::addressForLog(url) + ": " + std::to_string(body.size()) +
                       " bytes that do not decode");
        return nullptr;
    }
    // Written only after decoding, so a reply that is no picture never reaches the disk. A failed
    // write still returns the picture.
    if (!files::writeAtomically(file, body)) {
        logWarning("net", "image " + Http::addressForLog(url) + " not kept on disk");
    }
    return image;
}

void ImageCache::didFetch(const std::string& url, std::shared_ptr<Image> image) {
    if (image) {
        remember(url, image);
    }
    // Taken out before the calls, so a completion that asks for the same address again does not
    // grow the vector being walked.
    auto waiting = m_waiting.extract(url);
    if (waiting.empty()) {
        return;
    }
    for (auto& completion : waiting.mapped()) {
        if (completion) {
            completion(image);
        }
    }
}

void ImageCache::remember(const std::string& url, std::shared_ptr<Image> image) {
    const std::size_t bytes = bytesOf(*image);
    // A picture larger than the whole cache would push out everything, itself included; callers
    // still get it.
    if (bytes > m_memoryCapacity) {
        return;
    }
    // An older entry goes first, or its bytes would stay counted and its list node would lose its
    // index.
    if (const auto found = m_index.find(url); found != m_index.end()) {
        m_memoryBytes -= found->second->bytes;
        m_entries.erase(found->second);
        m_index.erase(found);
    }
    m_entries.push_front({url, std::move(image), bytes});
    m_index[url] = m_entries.begin();
    m_memoryBytes += bytes;
    // With room for 100, adding 40 to 60 and 30 makes 130; the oldest, 30, goes and 100 may stay.
    // The new entry fits by itself, so it survives.
    while (m_memoryBytes > m_memoryCapacity && !m_entries.empty()) {
        m_memoryBytes -= m_entries.back().bytes;
        // The key is read from the entry, so the index has to be cleared before pop_back destroys
        // it.
        m_index.erase(m_entries.back().url);
        m_entries.pop_back();
    }
}

}  // namespace kit
