#pragma once
// The artwork, the two PNG files of assets/, compiled into the program by the build
// (embed_files.cmake).
#include <cstddef>

namespace plod {

extern const unsigned char kOldBodyPng[];
extern const std::size_t kOldBodyPngSize;
extern const unsigned char kGrayPng[];
extern const std::size_t kGrayPngSize;

}  // namespace plod
