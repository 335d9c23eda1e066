/*
 * Names these types so headers can use pointers and references without including them.
 */
#pragma once

namespace kit {

struct HttpRequest;
struct HttpResponse;
class Http;
class Download;
class DownloadDelegate;
class ImageCache;

}  // namespace kit
