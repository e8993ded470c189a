#pragma once

// A folder that belongs to one test alone. mkdtemp creates it atomically under
// a random name, so test processes started together never share a folder, and
// only the owner removes it.

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <direct.h>
#include <random>

// The Windows C library has no mkdtemp. Creating a directory fails when the
// name exists, so random names tried until one is new give the same guarantee.
inline char* mkdtemp (char* pattern)
{
    const size_t length = std::strlen (pattern);
    if (length < 6 || std::strcmp (pattern + length - 6, "XXXXXX") != 0)
    {
        errno = EINVAL;
        return nullptr;
    }
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device entropy;
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        for (size_t i = length - 6; i < length; ++i)
            pattern[i] = letters[entropy() % (sizeof letters - 1)];
        if (::_wmkdir (juce::String (juce::CharPointer_UTF8 (pattern)).toWideCharPointer()) == 0)
            return pattern;
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}
#endif

class UniqueTempFolder
{
public:
    // Throws when the folder cannot be made: a test given an empty path would
    // write beside the root of the file system instead (GoogleTest reports the
    // exception as the test's failure).
    explicit UniqueTempFolder (const char* prefix = "tonvale-test")
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile (juce::String (prefix) + "-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot create a folder from " + pattern + ": " + std::strerror (errno));
        folder = juce::File (pattern);
    }

    ~UniqueTempFolder()
    {
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    UniqueTempFolder (const UniqueTempFolder&) = delete;
    UniqueTempFolder& operator= (const UniqueTempFolder&) = delete;

    const juce::File& get() const noexcept { return folder; }
    // Always true: a folder that could not be made throws instead.
    bool isValid() const noexcept { return folder != juce::File(); }

private:
    juce::File folder;
};
