#pragma once
// One ordered record of everything a test's host and engine were asked to do, so a test can
// check the order across both.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class CallLog {
  public:
    void add(std::string entry) { m_entries.push_back(std::move(entry)); }
    const std::vector<std::string>& entries() const { return m_entries; }

    // The entries whose kind (the text before the first ':') is one of `kinds`, in order.
    std::vector<std::string> only(std::initializer_list<std::string_view> kinds) const {
        std::vector<std::string> picked;
        for (const std::string& entry : m_entries) {
            const std::string_view kind = std::string_view(entry).substr(0, entry.find(':'));
            for (std::string_view wanted : kinds) {
                if (kind == wanted) {
                    picked.push_back(entry);
                    break;
                }
            }
        }
        return picked;
    }
    bool has(std::string_view entry) const {
        for (const std::string& e : m_entries) {
            if (e == entry) return true;
        }
        return false;
    }
    size_t count(std::string_view kind) const { return only({kind}).size(); }

  private:
    std::vector<std::string> m_entries;
};

}  // namespace testing_support
