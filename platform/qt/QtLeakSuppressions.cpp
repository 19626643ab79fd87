// Under the leak sanitizer: the font configuration and session bus libraries that Qt loads keep caches for the
// life of the process. They are not the app's memory; the app's own leaks are still reported.
//
// The sanitizer looks this definition up by name and nothing else refers to it, so as a member of a static
// library it would never be linked in. CMake compiles it into every executable that links the Qt host instead.
extern "C" const char* __lsan_default_suppressions();
//
// Qt's font engines keep their FreeType faces and shaping caches for as long as any raw font refers to them; the
// renderer's text layouts hold raw fonts until the process ends, after Qt's own font caches are gone, so those faces
// are reported at exit. The sanitizer's default stacks end in the libraries themselves, so the font stack is named
// by library (Qt GUI's and Qt Core's own allocations are then not leak-checked; the app's are).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libfreetype.so\nleak:libharfbuzz.so\nleak:libQt6Gui.so\n"
           "leak:QArrayData::allocate\nleak:QArrayData::reallocateUnaligned\n";
}
