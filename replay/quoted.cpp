/*
 * Renders a word byte by byte into one quoted, escaped line, cut after kQuotedBytes of its bytes.
 */
#include "quoted.h"

#include <cstdio>

namespace plod {

std::string quoted(std::string_view word) {
    std::string text = "'";
    for (std::size_t i = 0; i < word.size() && i < kQuotedBytes; ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        if (byte < 0x20 || byte >= 0x7F || byte == '\'' || byte == '\\') {
            char escaped[8];
            // Four characters and the NUL fit the buffer; a newline, byte 0x0A, becomes \x0A.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text += static_cast<char>(byte);
        }
    }
    if (word.size() > kQuotedBytes) text += "...";
    return text + "'";
}

}  // namespace plod
