#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's embedded pictures, decoded once through the image cache.
namespace EditorImages
{
// The picture of an embedded PNG; an invalid image when it cannot be decoded.
juce::Image load (const char* data, int size);

// Test seam: while true, every load gives an invalid image, as a corrupt or
// undecodable PNG would.
void failDecodingForTesting (bool shouldFail);
} // namespace EditorImages
