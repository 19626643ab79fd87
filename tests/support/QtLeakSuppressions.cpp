// Under the leak sanitizer: the font configuration and session bus libraries
// that Qt loads keep caches for the life of the process. They are not the
// app's memory; the app's own leaks are still reported.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
