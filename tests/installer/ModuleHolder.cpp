// A host as far as the installer can tell: it loads a plug-in module, as a
// host does when it scans or opens it (or opens a file for reading, letting
// others share it as SHARE says: FILE_SHARE_* bits), says so by making the
// file READY, and keeps the module loaded (the file open) until the file STOP
// exists; then it removes READY.
//   tonvale_module_holder MODULE READY STOP
//   tonvale_module_holder --open SHARE FILE READY STOP
// With --start first, it starts itself with the other arguments, waits until
// that holder is ready and returns (0 once it is), leaving it running: how a
// program that itself waits for what it starts (the installer's test seam)
// gets a host that outlives it.
//   tonvale_module_holder --end-caller
// ends the program that started it at once, as a power cut or a killed
// process would.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
bool exists (const char* path) { return GetFileAttributesA (path) != INVALID_FILE_ATTRIBUTES; }

int start (int argc, char** argv)
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA (nullptr, self, MAX_PATH);
    std::string commandLine = std::string ("\"") + self + "\"";
    for (int i = 2; i < argc; ++i)
        commandLine += std::string (" \"") + argv[i] + "\"";
    STARTUPINFOA startup {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION process {};
    if (! CreateProcessA (nullptr, commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup, &process))
        return 1;
    CloseHandle (process.hThread);
    const char* ready = argv[argc - 2];
    int result = 1;
    for (int waited = 0; waited < 60000; waited += 20)
    {
        if (exists (ready))
        {
            result = 0;
            break;
        }
        if (WaitForSingleObject (process.hProcess, 20) == WAIT_OBJECT_0)
            break;
    }
    CloseHandle (process.hProcess);
    return result;
}
int endCaller()
{
    const DWORD self = GetCurrentProcessId();
    HANDLE snapshot = CreateToolhelp32Snapshot (TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 1;
    PROCESSENTRY32 entry {};
    entry.dwSize = sizeof (entry);
    DWORD caller = 0;
    for (BOOL more = Process32First (snapshot, &entry); more; more = Process32Next (snapshot, &entry))
        if (entry.th32ProcessID == self)
            caller = entry.th32ParentProcessID;
    CloseHandle (snapshot);
    HANDLE process = caller != 0 ? OpenProcess (PROCESS_TERMINATE, FALSE, caller) : nullptr;
    if (process == nullptr)
        return 1;
    const BOOL ended = TerminateProcess (process, 99);
    CloseHandle (process);
    return ended ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 2 && std::strcmp (argv[1], "--end-caller") == 0)
        return endCaller();
    if (argc > 2 && std::strcmp (argv[1], "--start") == 0)
        return start (argc, argv);
    const bool open = argc == 6 && std::strcmp (argv[1], "--open") == 0;
    if (argc != 4 && ! open)
    {
        std::fprintf (stderr, "usage: tonvale_module_holder [--start] MODULE READY STOP\n"
                              "       tonvale_module_holder [--start] --open SHARE FILE READY STOP\n"
                              "       tonvale_module_holder --end-caller\n");
        return 2;
    }
    const char* file = argv[argc - 3];
    const char* ready = argv[argc - 2];
    const char* stop = argv[argc - 1];
    HMODULE module = nullptr;
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (open)
    {
        handle = CreateFileA (file, GENERIC_READ, (DWORD) std::strtoul (argv[2], nullptr, 0), nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
        {
            std::fprintf (stderr, "%s could not be opened (error %lu)\n", file, GetLastError());
            return 1;
        }
    }
    else
    {
        module = LoadLibraryA (file);
        if (module == nullptr)
        {
            std::fprintf (stderr, "%s could not be loaded (error %lu)\n", file, GetLastError());
            return 1;
        }
    }
    HANDLE readyFile = CreateFileA (ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (readyFile == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle (readyFile);
    for (int waited = 0; ! exists (stop); waited += 50)
    {
        if (waited > 300000) // never outlives a forgotten test
            break;
        Sleep (50);
    }
    if (module != nullptr)
        FreeLibrary (module);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle (handle);
    DeleteFileA (ready);
    return 0;
}
