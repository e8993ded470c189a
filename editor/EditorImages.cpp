#include "EditorImages.h"

#include <atomic>

namespace
{
std::atomic<bool> failDecoding { false };

// A key from the bytes themselves: strips with the same artwork (the four
// knobs share one) are decoded once and shared, not once per resource.
juce::int64 contentKey (const char* data, int size)
{
    juce::uint64 h = 14695981039346656037ull;
    for (int i = 0; i < size; ++i)
        h = (h ^ (juce::uint8) data[i]) * 1099511628211ull;
    return (juce::int64) (h ^ (juce::uint64) size);
}
} // namespace

namespace EditorImages
{
juce::Image load (const char* data, int size)
{
    if (failDecoding.load() || data == nullptr || size <= 0)
        return {};

    const auto key = contentKey (data, size);
    auto image = juce::ImageCache::getFromHashCode (key);
    if (! image.isValid())
    {
        image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        if (image.isValid())
            juce::ImageCache::addImageToCache (image, key);
    }
    return image;
}

void failDecodingForTesting (bool shouldFail) { failDecoding.store (shouldFail); }
} // namespace EditorImages
