#pragma once

// Simple (one code point to one code point) case mapping with invariant rules, for the scripts the app's
// languages and their names use: Latin (Basic, Latin-1, Extended-A, the Extended-B letters of Vietnamese and
// pinyin, Extended Additional), Greek, Cyrillic, Armenian, Roman numerals, circled and full-width letters.
// Letters without a one-to-one mapping keep their form: "ß" stays "ß" when upper-cased. There is no Turkish
// rule: "i" upper-cases to "I", and the dotless "ı" and the dotted "İ" keep their form, as the class library's
// invariant casing does. Scripts without case (CJK, Thai, Hangul) pass unchanged.

namespace runtime {

char32_t ToUpperInvariant(char32_t codePoint);
char32_t ToLowerInvariant(char32_t codePoint);

}  // namespace runtime
