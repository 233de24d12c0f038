// make_artwork: writes the game's artwork, OldBody.png and gray.png, into a directory.
//   make_artwork OUTDIR        (make_artwork assets to remake the committed ones)
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "artwork_generator.h"

namespace {

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "make_artwork: cannot write " << path << "\n";
        return false;
    }
    std::cout << path << ": " << bytes.size() << " bytes\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_artwork OUTDIR\n";
        return 2;
    }
    const std::string dir = argv[1];
    const bool written = writeFile(dir + "/OldBody.png", plod::makeOldBodyPng()) &&
                         writeFile(dir + "/gray.png", plod::makeGrayPng());
    return written ? 0 : 1;
}
