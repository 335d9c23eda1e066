#pragma once

#include "carddb/HomeDataManager.h"
#include "kit/graphics/DrawingContext.h"
#include "kit/graphics/Image.h"
#include "tests/support/FakeHttpServer.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace bench {

// Points `column` of every card at a picture on the loopback, one address per card under
// `folder`, as the development server serves them, so screens fetch and cache their pictures as
// they would on a phone with a network. Every address answers with one rounded picture of
// `size` points. The server lives as long as the program; it is made by the first call, with
// that call's size.
inline void serveCardPictures(HomeDataManager& cards,
                              const std::string& column,
                              const std::string& folder,
                              kit::Size size) {
    static auto* const s_server = [size] {
        auto* server = new test::FakeHttpServer;
        auto context = kit::DrawingContext::create(size, true, 2);
        context->fillRoundedRect(
            {0, 0, size.width, size.height}, 6, kit::Color::fromRGB255(60, 110, 170));
        test::FakeReply reply;
        reply.body = context->makeImage()->pngData().value_or("");
        reply.contentType = "image/png";
        server->setDefaultReply(std::move(reply));
        return server;
    }();
    if (!cards.execSql("update cards set " + column + " = '" + s_server->url(folder) +
                       "' || id || '.png';")) {
        std::abort();
    }
}

}  // namespace bench
