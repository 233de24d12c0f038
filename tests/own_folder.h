#pragma once
// A folder of the test's own, made afresh (mkdtemp) under the system's temporary folder and
// removed with what is in it at the end, so that no two runs, and no two users, share a file.
//
//     test::OwnFolder folder;
//     ASSERT_FALSE(folder.path().empty());
//     run.err = folder.path() + "/err";
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace plod::test {

class OwnFolder {
public:
    OwnFolder() {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "plod-test-XXXXXX").string();
        if (!error && ::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~OwnFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    // Empty where no folder could be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace plod::test
