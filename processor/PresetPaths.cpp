#include "PresetPaths.h"

namespace
{
juce::StringArray componentsOf (const juce::String& path)
{
    juce::StringArray parts;
    parts.addTokens (path, "\\/", {});
    parts.removeEmptyStrings();
    return parts;
}

// Resolves "." and ".." textually and every symbolic link on the way, so that
// containment is decided on where the path really leads.
juce::File canonical (const juce::File& file)
{
    juce::File f (file.getFullPathName()); // JUCE already folds "." and ".."
    for (int guard = 0; guard < 32 && f.isSymbolicLink(); ++guard)
        f = f.getLinkedTarget();

    const auto parent = f.getParentDirectory();
    if (parent == f)
        return f;
    return canonical (parent).getChildFile (f.getFileName());
}
} // namespace

namespace PresetPaths
{
juce::String fileNameOf (const juce::String& storedPath)
{
    const auto parts = componentsOf (storedPath);
    return parts.isEmpty() ? juce::String() : parts[parts.size() - 1];
}

juce::String nameWithoutExtension (const juce::String& storedPath)
{
    const auto name = fileNameOf (storedPath);
    const int dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}

bool isInside (const juce::File& file, const juce::File& root)
{
    if (file == juce::File() || root == juce::File())
        return false;

    const auto fileParts = componentsOf (canonical (file).getFullPathName());
    const auto rootParts = componentsOf (canonical (root).getFullPathName());
    if (fileParts.size() <= rootParts.size())
        return false;

    for (int i = 0; i < rootParts.size(); ++i)
        if (fileParts[i] != rootParts[i])
            return false;
    return true;
}

juce::String toRelative (const juce::File& file, const juce::File& root)
{
    if (! isInside (file, root))
        return {};

    const auto fileParts = componentsOf (canonical (file).getFullPathName());
    const auto rootCount = componentsOf (canonical (root).getFullPathName()).size();
    juce::StringArray rel;
    for (int i = rootCount; i < fileParts.size(); ++i)
        rel.add (fileParts[i]);
    return rel.joinIntoString ("\\");
}

juce::File toFile (const juce::String& storedPath, const juce::File& root)
{
    if (storedPath.isEmpty() || root == juce::File())
        return {};
    if (storedPath.startsWithChar ('/') || storedPath.startsWithChar ('\\')
        || (storedPath.length() > 1 && storedPath[1] == ':'))
        return {};

    auto f = root;
    for (const auto& part : componentsOf (storedPath))
        f = f.getChildFile (part);

    return isInside (f, root) ? f : juce::File();
}
} // namespace PresetPaths
