#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// What a picture address of the shipped data shows.
struct PictureRecipe {
    enum class Kind { Card, SmallCard, Item, Icon };

    Kind kind = Kind::Icon;
    std::string title;
    // Cards: the star level, 1 to 7.
    int star = 0;
    // Cards and profession icons: the profession id, which picks the colour.
    std::string profession;
};

// What a page address of the shipped data shows: a title, lines of text and card links.
struct PageRecipe {
    struct CardLink {
        std::string id;
        std::string name;
        std::string note;
    };

    std::string title;
    std::vector<std::string> lines;
    std::vector<CardLink> cards;
};

// The addresses that the bundle's card database and nav.json point at on this server, keyed by
// path ("/cards/1001.png"), with what each should show. Read once at start; any thread after.
class BundleCatalog {
public:
    // None, with the reason in `error`, when the card database cannot be read.
    [[nodiscard]] static std::unique_ptr<BundleCatalog> load(const std::filesystem::path& bundle,
                                                             std::string* error);

    [[nodiscard]] const PictureRecipe* picture(std::string_view path) const;
    [[nodiscard]] const PageRecipe* page(std::string_view path) const;
    [[nodiscard]] std::size_t pictureCount() const { return m_pictures.size(); }

private:
    BundleCatalog() = default;

    // Cards, items and pages from the card database; false when it cannot be read.
    [[nodiscard]] bool readCardDatabase(const std::filesystem::path& path, std::string* error);
    // Profession and card-kind icons of the filter options; a missing nav.json adds none.
    void readNav(const std::filesystem::path& path);

    std::map<std::string, std::string, std::less<>> m_professionNames;
    std::map<std::string, std::string, std::less<>> m_instanceNames;
    std::map<std::string, PictureRecipe, std::less<>> m_pictures;
    std::map<std::string, PageRecipe, std::less<>> m_pages;
};

}  // namespace devserver
