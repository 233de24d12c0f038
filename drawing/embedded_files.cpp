// Embedded files: one process-wide list of names and the bytes they stand for.
#include "embedded_files.h"

#include <vector>

#include "platform.h"
#include "screen.h"

namespace plod {

namespace {

// Keeps its own copy of the name but only a pointer to the bytes.
struct EmbeddedEntry {
    std::string name;
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
};

std::vector<EmbeddedEntry>& entries() {
    static std::vector<EmbeddedEntry> list;
    return list;
}

// A linear search; names are unique, because registration refuses a name already present.
const EmbeddedEntry* findEntry(const std::string& name) {
    for (const EmbeddedEntry& entry : entries())
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace

// Returns 0 for a null name or a duplicate, which leaves the first registration in place, and 1
// otherwise; the bytes must outlive the entry.
int registerEmbeddedFile(const char* name, const unsigned char* bytes, std::size_t size) {
    tracePlatformCall("registerEmbeddedFile");
    if (!name || findEntry(name)) return 0;
    entries().push_back({name, bytes, size});
    return 1;
}

// The stream points at the registered bytes themselves.
std::optional<EmbeddedStream> openEmbeddedFile(const std::string& name) {
    const EmbeddedEntry* entry = findEntry(name);
    if (!entry) return std::nullopt;
    return EmbeddedStream{entry->bytes, entry->size};
}

void clearEmbeddedFiles() { entries().clear(); }

}  // namespace plod
