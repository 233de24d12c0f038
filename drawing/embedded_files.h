#pragma once
// Bytes compiled into the program, made openable by name. The list lives for the whole process;
// registration does not copy the bytes.
//
//     static const unsigned char kBytes[] = {0x89, 'P', 'N', 'G'};
//     registerEmbeddedFile("tiny.png", kBytes, sizeof kBytes);  // platform.h
//     std::optional<EmbeddedStream> s = openEmbeddedFile("tiny.png");  // s->size == 4
#include <cstddef>
#include <optional>
#include <string>

namespace plod {

// A read-only view of one entry's bytes.
struct EmbeddedStream {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
};

// No stream for an unknown name.
std::optional<EmbeddedStream> openEmbeddedFile(const std::string& name);

// Forgets every entry; for tests only.
void clearEmbeddedFiles();

}  // namespace plod
