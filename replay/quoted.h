#pragma once
// A word from outside the tool (an argument, a script word, a folder's name) as a message shows
// it: in quotes, one printable line, and short whatever it holds.
//
//     err << "cannot write pictures in " << quoted(dir) << ": " << why << "\n";
#include <cstddef>
#include <string>
#include <string_view>

namespace plod {

// The most bytes of a word a message shows; a longer word is cut there and shown with "..."
// after it. Long enough for any folder a user types, short enough that a 100 KB argument gives
// a line that can be read.
inline constexpr std::size_t kQuotedBytes = 256;

// `word` in single quotes, each byte outside printable ASCII and each quote or backslash as
// \xNN, so that no newline or escape sequence reaches the terminal raw; cut after kQuotedBytes
// of the word's bytes.
std::string quoted(std::string_view word);

}  // namespace plod
