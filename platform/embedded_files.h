#pragma once
// Bytes compiled into the program, made openable by name. The list lives for the whole process;
// registration does not copy the bytes.
//
//     registerEmbeddedFile("gray.png", kGrayPng, sizeof kGrayPng);
//     std::optional<EmbeddedStream> s = openEmbeddedFile("gray.png", "rb");
#include <cstddef>
#include <optional>
#include <string>

namespace plod {

// A read-only view of one entry's bytes.
struct EmbeddedStream {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
};

// No stream for an unknown name or for a mode that asks to write.
std::optional<EmbeddedStream> openEmbeddedFile(const std::string& name, const std::string& mode);

// Forgets every entry; for tests only.
void clearEmbeddedFiles();

}  // namespace plod
