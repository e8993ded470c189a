#include "EditorImages.h"

#include <atomic>

namespace
{
std::atomic<bool> failDecoding { false };
}

namespace EditorImages
{
juce::Image load (const char* data, int size)
{
    if (failDecoding.load() || data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}

void failDecodingForTesting (bool shouldFail) { failDecoding.store (shouldFail); }
} // namespace EditorImages
