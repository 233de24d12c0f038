#pragma once
// 64-bit FNV-1a, the digest of the tests' recorded runs: a few lines, the same on every machine.
//
//     Fnv1a digest;
//     digest.add(text.data(), text.size());
//     std::string hex = digest.hex();  // 16 hexadecimal digits
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace plod::test {

class Fnv1a {
public:
    void add(unsigned char byte) {
        hash_ ^= byte;
        hash_ *= 0x100000001B3u;
    }
    void add(const char* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) add(static_cast<unsigned char>(bytes[i]));
    }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325u;
};

}  // namespace plod::test
