// A throw-away folder, removed with everything in it afterwards (made writable first, so a test
// that took a permission away still leaves nothing behind).
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::filesystem::filesystem_error("mkdtemp", pattern, std::error_code(errno, std::generic_category()));
        m_path = pattern;
    }
    ~TempDir()
    {
        // A thread still emptying a folder in here (a test that ends its process during a cache
        // cleaning) makes a pass stop at an entry that vanished under it: passes until it is gone.
        std::error_code ec;
        for (int pass = 0; pass < 20 && std::filesystem::exists(m_path, ec); ++pass) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
            std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                         ec);
            std::filesystem::remove_all(m_path, ec);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    std::wstring wide(const std::string& name = "") const
    {
        const std::string p = name.empty() ? m_path : file(name);
        // Widens byte by byte, so it suits ASCII paths only.
        return std::wstring(p.begin(), p.end());
    }

private:
    std::string m_path;
};
