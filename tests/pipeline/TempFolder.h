#pragma once
// A temporary folder for a test, removed with its files afterwards.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace testing_support {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "wordsieve-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }

    // Writes `bytes` to the named file and gives its path.
    std::string write(std::string_view name, std::string_view bytes) const {
        const std::string path = file(name);
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // A file of `size` bytes without writing them.
    std::string sized(std::string_view name, long size) const {
        const std::string path = write(name, "");
        std::filesystem::resize_file(path, static_cast<uintmax_t>(size));
        return path;
    }

  private:
    std::string m_path;
};

}  // namespace testing_support
