#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Hands a folder, a document or a web address to the desktop's opener.
// On Linux the opener (xdg-open) is started with the path as its one argument,
// without a shell, so that no character of a path is interpreted and an
// executable file is shown, never run.
namespace DesktopOpener
{
bool openFile (const juce::File& fileOrFolder);
bool openUrl (const juce::URL& url);

// Test seam: while set, every open goes to this function (the target text:
// a full path or a URL) instead of the desktop.
void setHandlerForTesting (std::function<bool (const juce::String&)> handler);
} // namespace DesktopOpener
