#pragma once
// Checks of the two language files (Lang/Portuguese and Lang/English) against what the game asks
// of them: every key the content uses (Lang/keys.txt) and every key the code looks up, in both
// files; lines ending in CR LF, no key twice, no text holding a "=", and at least three numbered
// descriptions for each prefix the box result panel draws from.
//
//   caminhos --check-content     // also runs RunCheckLanguageFiles

#include <ostream>
#include <string>
#include <vector>

// The keys the program's code looks up itself (panels, signs, set-up, sign-in messages).
const std::vector<std::string>& CodeLanguageKeys();
// The prefixes of the box result panel's descriptions: prefix + k + "Desc", k from 1.
const std::vector<std::string>& DescriptionVariantPrefixes();
inline constexpr int kMinimumDescriptionVariants = 3;

// Every problem found, one line each naming the file; empty when all is well.
std::vector<std::string> CheckLanguageFiles(const std::string& assetsDir);
// Prints "ok: ..." or the problems; 0 when all is well, 1 otherwise.
int RunCheckLanguageFiles(const std::string& assetsDir, std::ostream& out);
