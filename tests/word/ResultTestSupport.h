#pragma once
// Helpers for the result document tests: a scratch folder, whole-file reads, zip entries and a
// plain view of a saved document's body.

#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "word/result/ResultModel.h"

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wordsieve-XXXXXX");
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchFolder() {
        if (m_path.empty()) return;
        std::error_code ignored;
        // Folders a test made read-only must become writable again to be removed.
        for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored)) {
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
                chmod(entry.path().c_str(), 0700);
            }
        }
        chmod(m_path.c_str(), 0700);
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

    // Names of the entries directly in `folder` (default: this folder).
    std::vector<std::string> entries(const std::string& folder = {}) const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (auto& entry :
             std::filesystem::directory_iterator(folder.empty() ? m_path : folder, ignored)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::string m_path;
};

inline std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// One entry of the zip file at `path`; none when the file or the entry is missing.
inline std::optional<std::string> zipEntry(const std::string& path, const char* name) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return std::nullopt;
    std::optional<std::string> bytes;
    zip_stat_t info;
    if (zip_stat(archive, name, 0, &info) == 0 && (info.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t* file = zip_fopen(archive, name, 0)) {
            std::string buffer(info.size, '\0');
            if (zip_fread(file, buffer.data(), info.size) == static_cast<zip_int64_t>(info.size)) {
                bytes = std::move(buffer);
            }
            zip_fclose(file);
        }
    }
    zip_discard(archive);
    return bytes;
}

// A paragraph's text as a reader sees it: w:t text, w:tab as "\t", a line break as "\n", a page
// break as "\f", a column break as "\x0e", hyphen elements as "\x1e" and "\x1f".
inline std::string paragraphText(pugi::xml_node paragraph) {
    std::string text;
    for (pugi::xml_node run : paragraph.children("w:r")) {
        for (pugi::xml_node item : run.children()) {
            const std::string name = item.name();
            const std::string type = item.attribute("w:type").value();
            if (name == "w:t") text += item.text().get();
            if (name == "w:tab") text += '\t';
            if (name == "w:br") text += type == "page" ? "\f" : type == "column" ? "\x0e" : "\n";
            if (name == "w:noBreakHyphen") text += '\x1e';
            if (name == "w:softHyphen") text += '\x1f';
        }
    }
    return text;
}

struct BodyView {
    bool parsed = false;
    int tables = 0;
    std::vector<std::string> cell;        // the paragraphs of the table's cell
    std::vector<std::string> paragraphs;  // the paragraphs after the table
};

inline BodyView viewBody(const std::string& documentXml) {
    BodyView view;
    pugi::xml_document xml;
    if (!xml.load_buffer(documentXml.data(), documentXml.size())) return view;
    view.parsed = true;
    for (pugi::xml_node node : xml.child("w:document").child("w:body").children()) {
        const std::string name = node.name();
        if (name == "w:tbl") {
            ++view.tables;
            for (pugi::xml_node p : node.child("w:tr").child("w:tc").children("w:p")) {
                view.cell.push_back(paragraphText(p));
            }
        } else if (name == "w:p") {
            view.paragraphs.push_back(paragraphText(node));
        }
    }
    return view;
}

// A paragraph list's texts, and a list made of texts: the tests' way to compare and build them.
inline std::vector<std::u16string> textsOf(const word::ParagraphList& list) {
    return std::vector<std::u16string>(list.begin(), list.end());
}
inline word::ParagraphList listOf(const std::vector<std::u16string>& texts) {
    word::ParagraphList list;
    for (const std::u16string& text : texts) list.push_back(text);
    return list;
}

}  // namespace testing_support
