#pragma once
// The manual page of `caminhos` (section 6), written from the same option table as --help so the
// two never disagree. The build writes it with packaging/make_man_page.cpp.

#include <string>

namespace app {

// The whole page in roff (man macros).
std::string ManPage();

// `text` as ordinary roff text: backslashes and hyphens escaped, and a line that would start with
// "." or "'" (a request) guarded.
std::string RoffText(const std::string& text);

}  // namespace app
