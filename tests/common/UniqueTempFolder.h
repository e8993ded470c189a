#pragma once

// A folder that belongs to one test alone. mkdtemp creates it atomically under
// a random name, so test processes started together never share a folder, and
// only the owner removes it.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

class UniqueTempFolder
{
public:
    explicit UniqueTempFolder (const char* prefix = "tonvale-test")
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile (juce::String (prefix) + "-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (::mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (pattern);
    }

    ~UniqueTempFolder()
    {
        if (folder != juce::File())
        {
            folder.setReadOnly (false, true);
            folder.deleteRecursively();
        }
    }

    UniqueTempFolder (const UniqueTempFolder&) = delete;
    UniqueTempFolder& operator= (const UniqueTempFolder&) = delete;

    // An empty File when the folder could not be made.
    const juce::File& get() const noexcept { return folder; }
    bool isValid() const noexcept { return folder != juce::File(); }

private:
    juce::File folder;
};
