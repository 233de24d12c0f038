#pragma once
// Reading back what a test's run wrote: a whole file as text or bytes, and its lines.
//
//     EXPECT_EQ(countLines(readText(dir / "err")), 1);
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plod::test {

// The whole of the file at `path`, byte for byte; empty if it cannot be read.
inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
    const std::string text = readText(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The number of newlines in `text`.
inline int countLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace plod::test
