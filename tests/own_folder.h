#pragma once
// A folder of the test's own, made afresh (mkdtemp) under the system's temporary folder and
// removed with what is in it at the end, so that no two runs, and no two users, share a file.
//
//     test::OwnFolder folder;  // throws where no folder can be made
//     run.err = (folder.path() / "err").string();
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace plod::test {

class OwnFolder {
public:
    OwnFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "plod-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        path_ = pattern;
    }
    ~OwnFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace plod::test
