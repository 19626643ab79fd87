// Under the leak sanitizer: the font configuration and session bus libraries that Qt loads keep caches for the
// life of the process. They are not the app's memory; the app's own leaks are still reported.
//
// The sanitizer looks this definition up by name and nothing else refers to it, so as a member of a static
// library it would never be linked in. CMake compiles it into every executable that links the Qt host instead.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
