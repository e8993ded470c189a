// A host as far as the installer can tell: it loads a plug-in module, as a
// host does when it scans or opens it, says so by making the file READY, and
// keeps the module loaded until the file STOP exists.
//   tonvale_module_holder MODULE READY STOP
#include <windows.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: tonvale_module_holder MODULE READY STOP\n");
        return 2;
    }
    HMODULE module = LoadLibraryA (argv[1]);
    if (module == nullptr)
    {
        std::fprintf (stderr, "%s could not be loaded (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    HANDLE ready = CreateFileA (argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle (ready);
    for (int waited = 0; GetFileAttributesA (argv[3]) == INVALID_FILE_ATTRIBUTES; waited += 50)
    {
        if (waited > 300000) // never outlives a forgotten test
            break;
        Sleep (50);
    }
    FreeLibrary (module);
    return 0;
}
