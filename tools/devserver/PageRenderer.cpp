/*
 * Builds a page's HTML by appending strings in document order. Titles, lines, names and notes go
 * through escaped(), so markup characters in them show as text.
 */
#include "tools/devserver/PageRenderer.h"

#include "kit/base/Text.h"
#include "kit/base/Url.h"

namespace devserver {

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    // Only a starting size: escaping can make the text longer.
    out.reserve(text.size());
    kit::text::appendHtmlEscaped(out, text, true);
    return out;
}

}  // namespace

std::string renderPageHtml(const PageRecipe& recipe) {
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
                       escaped(recipe.title) +
                       "</title></head>\n<body style=\"color:#e0e0e0; font-size:15px\">\n<h2>" +
                       escaped(recipe.title) + "</h2>\n";
    for (const std::string& line : recipe.lines) {
        html += "<p>" + escaped(line) + "</p>\n";
    }
    if (!recipe.cards.empty()) {
        html += "<ul>\n";
        for (const PageRecipe::CardLink& card : recipe.cards) {
            // The id is part of a link address, so it is percent-escaped where the visible name is
            // HTML-escaped.
            html += "<li><a href=\"http://card:" + kit::url::percentEscape(card.id) + "\">" +
                    escaped(card.name) + "</a>";
            // A note equal to the page title would only repeat the heading, so it is left out.
            if (!card.note.empty() && card.note != recipe.title) {
                html += "：" + escaped(card.note);
            }
            html += "</li>\n";
        }
        html += "</ul>\n";
    }
    html += "</body></html>\n";
    return html;
}

PageRecipe placeholderPage() {
    return {"示例页面", {"这是本地开发服务器生成的示例页面，正式内容以游戏内公告为准。"}, {}};
}

}  // namespace devserver
