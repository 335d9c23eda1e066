#pragma once

#include <filesystem>

namespace test {

// A fresh temporary folder as kit::Paths' data root and config dir for one test, with the
// preferences forgotten on the way in and out. The folder is removed and the previous paths
// come back on destruction. Nest them only in stack order.
class TempDataRoot {
public:
    TempDataRoot();
    ~TempDataRoot();
    TempDataRoot(const TempDataRoot&) = delete;
    TempDataRoot& operator=(const TempDataRoot&) = delete;

    // The data root (Documents/, Library/ …).
    [[nodiscard]] const std::filesystem::path& path() const { return m_dataRoot; }
    [[nodiscard]] const std::filesystem::path& configDir() const { return m_configDir; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_dataRoot;
    std::filesystem::path m_configDir;
    const TempDataRoot* m_previous = nullptr;
};

}  // namespace test
