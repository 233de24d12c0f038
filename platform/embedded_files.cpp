// Placeholder: embedded files.
#include "embedded_files.h"

#include "platform.h"
#include "screen.h"

namespace plod {

int registerEmbeddedFile(const char*, const unsigned char*, std::size_t) {
    // The name is reported to the trace hook, so a test can see where registration falls among the
    // game's calls.
    tracePlatformCall("registerEmbeddedFile");
    return 1;
}
std::optional<EmbeddedStream> openEmbeddedFile(const std::string&, const std::string&) { return {}; }
void clearEmbeddedFiles() {}

}  // namespace plod
