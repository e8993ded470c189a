// Windows shows a DLL's name, maker and version from its version resource
// (Explorer's properties, hosts' plug-in lists): read here through Windows'
// own functions from both built modules.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

#include <vector>

namespace
{
// Loads the module's whole version resource into data once, at construction; data stays empty when
// the module has no resource or the read fails, and both queries then return an empty string.
struct VersionInfo
{
    std::vector<char> data;

    explicit VersionInfo (const juce::File& module)
    {
        const auto path = module.getFullPathName();
        DWORD ignored = 0;
        // A size of zero means there is no version resource or the file cannot be read; the value
        // written to ignored is not used.
        const DWORD size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &ignored);
        if (size == 0)
            return;
        data.resize (size);
        // Clearing on failure keeps the rule that empty data means no resource.
        if (! GetFileVersionInfoW (path.toWideCharPointer(), 0, size, data.data()))
            data.clear();
    }

    juce::String text (const char* key) const
    {
        void* value = nullptr;
        UINT length = 0;
        // Only the string table under the block 040904b0 is read, so strings stored under any
        // other language/code-page block come back empty.
        const auto query = juce::String ("\\StringFileInfo\\040904b0\\") + key;
        // Any failure, including a zero-length value, yields an empty string rather than an error.
        if (data.empty() || ! VerQueryValueW (data.data(), query.toWideCharPointer(), &value, &length) || length == 0)
            return {};
        // value points into data, so the text is copied into a juce::String while data is still
        // alive.
        return juce::String (static_cast<const wchar_t*> (value));
    }

    // "a.b.c.d" from the fixed part, which Windows compares versions by.
    juce::String fixedFileVersion() const
    {
        void* value = nullptr;
        UINT length = 0;
        // The root path "\\" returns the fixed block; the size check rejects a block too short to
        // read as VS_FIXEDFILEINFO.
        if (data.empty() || ! VerQueryValueW (data.data(), L"\\", &value, &length) || length < sizeof (VS_FIXEDFILEINFO))
            return {};
        const auto* info = static_cast<const VS_FIXEDFILEINFO*> (value);
        return juce::String (HIWORD (info->dwFileVersionMS)) + "." + juce::String (LOWORD (info->dwFileVersionMS)) + "."
               + juce::String (HIWORD (info->dwFileVersionLS)) + "." + juce::String (LOWORD (info->dwFileVersionLS));
    }
};
} // namespace

TEST (ModuleVersion, BothModulesCarryNameMakerAndVersion)
{
    struct Module
    {
        const char* path;
        const char* fileName;
    };
    // SCOPED_TRACE adds the path to every failure, so it shows which of the two modules failed.
    for (const auto& m : { Module { TONVALE_VST3_PATH, "TonvaleQR5172.vst3" }, Module { TONVALE_VST2_PATH, "TonvaleQR5172.dll" } })
    {
        SCOPED_TRACE (m.path);
        const VersionInfo info { juce::File (m.path) };
        // ASSERT returns from the whole test, so a module without a resource also skips any module
        // after it in the loop.
        ASSERT_FALSE (info.data.empty()) << "no version resource";
        EXPECT_EQ (info.text ("ProductName"), "Tonvale QR5172");
        EXPECT_EQ (info.text ("CompanyName"), "Morvel");
        EXPECT_EQ (info.text ("ProductVersion"), "1.1.0");
        EXPECT_EQ (info.text ("FileVersion"), "1.1.0");
        EXPECT_EQ (info.text ("OriginalFilename"), m.fileName);
        EXPECT_EQ (info.fixedFileVersion(), "1.1.0.0");
    }
}

#endif
