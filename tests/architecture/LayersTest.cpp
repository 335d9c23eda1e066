/*
 * Checks the project's includes against the rule table in docs/architecture.md. The page is parsed
 * into one rule per folder; then the source tree is walked, each .h and .cpp file is given the
 * rule of its closest folder, and its include lines are compared with what that rule allows.
 * Project headers are judged by folder, library headers by name pattern. Two tests apply this to
 * the real tree and one runs the same check on a small made-up tree, where the expected breaches
 * are known.
 */
#include "kit/base/Text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One row of the architecture page's rule table.
struct Rule {
    std::string folder;
    std::vector<std::string> includes;
    std::vector<std::string> libraries;
};

// A file that cannot be opened gives an empty string. For the architecture page that means no
// rules, which the first test reports.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t`");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t`");
    return std::string(text.substr(first, last - first + 1));
}

// Empty items are dropped, so an empty cell gives an empty list, which allows nothing beyond the
// folder itself.
std::vector<std::string> listOf(std::string_view cell) {
    std::vector<std::string> items;
    for (const std::string& part : kit::text::split(cell, ',')) {
        if (std::string item = trimmed(part); !item.empty()) {
            items.push_back(std::move(item));
        }
    }
    return items;
}

// The table under "## Rules": rows whose first cell is a folder in backticks.
std::vector<Rule> readRules(const std::string& page) {
    std::vector<Rule> rules;
    const auto start = page.find("\n## Rules");
    if (start == std::string::npos) {
        return rules;
    }
    // Searching from start + 1 steps past the heading just found. Without a later heading the
    // section runs to the end of the page, because substr takes npos as "the rest".
    const auto end = page.find("\n## ", start + 1);
    const std::string section = page.substr(start, end == std::string::npos ? end : end - start);
    for (const std::string& line : kit::text::split(section, '\n')) {
        // Also passes over the table's heading and separator rows, whose first cell has no
        // backtick.
        if (!kit::text::startsWith(line, "| `")) {
            continue;
        }
        const auto cells = kit::text::split(line, '|');
        // "", folder, what, includes, libraries, ""
        if (cells.size() < 5) {
            continue;
        }
        rules.push_back({trimmed(cells[1]), listOf(cells[3]), listOf(cells[4])});
    }
    return rules;
}

// '*' matches any run of characters.
bool matches(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) {
        return text.empty();
    }
    if (pattern.front() == '*') {
        // The bound includes text.size(), so a star can take everything that is left and a pattern
        // ending in a star matches.
        for (std::size_t skip = 0; skip <= text.size(); ++skip) {
            if (matches(pattern.substr(1), text.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    return !text.empty() && pattern.front() == text.front() &&
           matches(pattern.substr(1), text.substr(1));
}

// The character after the folder must be a slash: "low/deep" is under "low", but "lower" is not.
// The size test before it keeps the index in range.
bool isUnder(std::string_view path, std::string_view folder) {
    return path == folder ||
           (path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
            path[folder.size()] == '/');
}

// The rule of the longest folder holding `dir`.
const Rule* ruleFor(const std::vector<Rule>& rules, std::string_view dir) {
    const Rule* best = nullptr;
    for (const Rule& rule : rules) {
        if (isUnder(dir, rule.folder) && (!best || rule.folder.size() > best->folder.size())) {
            best = &rule;
        }
    }
    return best;
}

bool folderAllowed(const Rule& own, const std::string& target) {
    if (target == own.folder) {
        return true;
    }
    for (const std::string& allowed : own.includes) {
        if (allowed == "*" || allowed == target) {
            return true;
        }
        if (allowed.size() > 2 && allowed.substr(allowed.size() - 2) == "/*" &&
            isUnder(target, allowed.substr(0, allowed.size() - 2))) {
            return true;
        }
    }
    return false;
}

// Every include of every source under `root` that its rule does not allow, as
// "file:line: why"; a source no rule covers is reported too.
std::vector<std::string> violations(const fs::path& root, const std::vector<Rule>& rules) {
    // A library is restricted as soon as one row names it; others, such as <vector>, are free to
    // all. A lone "*" is left out, since it would make every library restricted.
    std::set<std::string> libraryPatterns;
    for (const Rule& rule : rules) {
        for (const std::string& pattern : rule.libraries) {
            if (pattern != "*") {
                libraryPatterns.insert(pattern);
            }
        }
    }
    std::vector<std::string> found;
    std::error_code error;
    // The error code keeps the walk from throwing; an error ends it with what was found so far.
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (it->is_directory() && (name.front() == '.' || name == "build")) {
            // Must come before the loop moves on, or the next step would go down into the folder.
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) {
            continue;
        }
        // Forward slashes on every platform, as in the table's folder names.
        const std::string relative = fs::relative(path, root).generic_string();
        const std::string dir = fs::path(relative).parent_path().generic_string();
        const Rule* own = ruleFor(rules, dir);
        if (!own) {
            found.push_back(relative + ": no rule covers its folder");
            continue;
        }
        int lineNumber = 0;
        for (const std::string& line : kit::text::split(readText(path), '\n')) {
            ++lineNumber;
            const std::string where = relative + ":" + std::to_string(lineNumber) + ": ";
            if (!kit::text::startsWith(line, "#include ")) {
                continue;
            }
            // Nine characters are "#include " with its space, so the target still has its quotes
            // or angle brackets. They tell the two kinds apart below.
            const std::string target = trimmed(line.substr(9));
            if (target.size() < 3) {
                continue;
            }
            const std::string header = target.substr(1, target.size() - 2);
            if (target.front() == '"') {
                const std::string targetDir = fs::path(header).parent_path().generic_string();
                const Rule* theirs = ruleFor(rules, targetDir);
                // A header in "low/deep" counts as "low" if that is the closest row. Without any
                // row its directory is compared as it stands.
                const std::string targetFolder = theirs ? theirs->folder : targetDir;
                if (!folderAllowed(*own, targetFolder)) {
                    found.push_back(where + own->folder + " may not include " + header);
                }
                // Library patterns apply only to headers in angle brackets.
                continue;
            }
            const bool restricted = std::any_of(
                libraryPatterns.begin(), libraryPatterns.end(), [&header](const std::string& p) {
                    return matches(p, header);
                });
            const bool allowed = std::any_of(
                own->libraries.begin(), own->libraries.end(), [&header](const std::string& p) {
                    return matches(p, header);
                });
            if (restricted && !allowed) {
                found.push_back(where + own->folder + " may not include <" + header + ">");
            }
        }
    }
    return found;
}

// The macro has to be defined when this is compiled and give the root of the source tree.
const fs::path kSourceDir = CARDGUIDE_SOURCE_DIR;

std::vector<Rule> projectRules() {
    return readRules(readText(kSourceDir / "docs" / "architecture.md"));
}

TEST(Layers, EverySourceIncludesOnlyWhatItsLayerMayUse) {
    const auto rules = projectRules();
    // Without rules every source would be reported as uncovered, so one clear failure replaces a
    // long list.
    ASSERT_FALSE(rules.empty()) << "no rule table in docs/architecture.md";
    // Adds a failure for each breach and goes on, so a single run shows them all.
    for (const std::string& problem : violations(kSourceDir, rules)) {
        ADD_FAILURE() << problem;
    }
}

TEST(Layers, EveryFolderOfTheTableExists) {
    // Catches rows left behind when a folder is renamed or removed.
    for (const Rule& rule : projectRules()) {
        EXPECT_TRUE(fs::is_directory(kSourceDir / rule.folder)) << rule.folder;
    }
}

// The check itself, on a small tree of its own: each kind of breach is found, and nothing else.
TEST(Layers, CheckFindsEachKindOfBreach) {
    // The process id keeps runs at the same time apart, and the removal below clears what an
    // earlier run with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("layers-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&root](const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the text is in the
        // file before the check reads it.
        std::ofstream(root / relative) << text;
    };
    write("low/A.h", "#include <vector>\n#include <sqlite3.h>\n");
    write("low/deep/B.h", "#include \"low/A.h\"\n");
    write("high/C.cpp", "#include \"low/A.h\"\n#include \"high/screens/D.h\"\n");
    // Both includes are allowed: "high" is named in the rule, and "low/deep" counts as "low".
    // "high/C.h" does not exist, which does not matter, as only the path in the include line is
    // judged.
    write("high/screens/D.h", "#include \"high/C.h\"\n#include \"low/deep/B.h\"\n");
    write("high/E.cpp", "#include <sqlite3.h>\n");
    write("stray/F.cpp", "\n");
    const std::vector<Rule> rules = {
        {"low", {}, {"sqlite3.h"}},
        {"high", {"low/*"}, {}},
        {"high/screens", {"high", "low"}, {}},
    };

    auto found = violations(root, rules);
    // The walk gives files in no fixed order, so the messages are sorted to compare with the list
    // below.
    std::sort(found.begin(), found.end());
    // Removed before the comparison, so the tree is gone whether or not it holds.
    fs::remove_all(root);
    const std::vector<std::string> expected = {
        "high/C.cpp:2: high may not include high/screens/D.h",
        "high/E.cpp:1: high may not include <sqlite3.h>",
        "stray/F.cpp: no rule covers its folder",
    };
    EXPECT_EQ(found, expected);
}

}  // namespace
