// Entry point for the mingw link check of the Win32 platform layer: the layer's objects must link into
// a Windows program with nothing but the standard library and the Windows API.
#include <windows.h>

int wmain() { return 0; }
