// The Windows rules for splitting a command line into arguments, so that a
// parameter text means the same on every platform.
#pragma once

#include <string>
#include <vector>

namespace vln {

// Splits a parameter text (without the program name) into arguments as the
// Microsoft C runtime does:
// - blanks and tabs outside quotes separate arguments; a quote toggles quoting
//   and is dropped, so a"b c"d is one argument "ab cd"; "" gives an empty one;
// - 2n backslashes before a quote give n backslashes and the quote toggles;
//   2n+1 backslashes before a quote give n backslashes and a literal quote;
//   backslashes anywhere else are literal;
// - inside quotes, "" gives a literal quote and quoting goes on.
std::vector<std::string> splitCommandLine(const std::string& sParams);

}  // namespace vln
