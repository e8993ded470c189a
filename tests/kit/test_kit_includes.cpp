// The kit's files build on each other in one direction only: no file of kit/
// includes, directly or through others, the header of a file that includes
// its own. A circle ties the files together, so that neither can change or be
// tested without the other.
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace
{
// A file and its header are one unit ("PresetFolderCache" for both).
using Graph = std::map<juce::String, std::set<juce::String>>;

Graph kitIncludes (const juce::File& kit)
{
    Graph graph;
    const auto files = kit.findChildFiles (juce::File::findFiles, false, "*.h;*.cpp");
    for (const auto& f : files)
        graph[f.getFileNameWithoutExtension()];
    for (const auto& f : files)
    {
        juce::StringArray lines;
        f.readLines (lines);
        for (auto line : lines)
        {
            line = line.trim();
            if (! line.startsWith ("#") || ! line.substring (1).trimStart().startsWith ("include"))
                continue;
            const auto included = line.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
            const auto unit = included.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
            if (unit != f.getFileNameWithoutExtension() && graph.count (unit) != 0)
                graph[f.getFileNameWithoutExtension()].insert (unit);
        }
    }
    return graph;
}

// A circle through the graph as "A -> B -> A", or "" when there is none.
juce::String findCircle (const Graph& graph)
{
    std::map<juce::String, int> state; // 1 on the path, 2 done
    juce::StringArray path;
    std::function<juce::String (const juce::String&)> visit = [&] (const juce::String& unit) -> juce::String {
        state[unit] = 1;
        path.add (unit);
        for (const auto& next : graph.at (unit))
        {
            if (state[next] == 1)
            {
                juce::StringArray circle;
                for (int i = path.indexOf (next); i < path.size(); ++i)
                    circle.add (path[i]);
                circle.add (next);
                return circle.joinIntoString (" -> ");
            }
            if (state[next] == 0)
                if (auto found = visit (next); found.isNotEmpty())
                    return found;
        }
        path.remove (path.size() - 1);
        state[unit] = 2;
        return {};
    };
    for (const auto& [unit, includes] : graph)
        if (state[unit] == 0)
            if (auto found = visit (unit); found.isNotEmpty())
                return found;
    return {};
}
} // namespace

TEST (KitIncludes, NoFilesIncludeEachOtherInACircle)
{
    const auto kit = juce::File (TONVALE_SOURCE_DIR).getChildFile ("kit");
    const auto graph = kitIncludes (kit);
    ASSERT_GE (graph.size(), 10u);
    // The scan sees what it must: the preset menu builds on the tree.
    ASSERT_EQ (graph.at ("MorvelPresetMenu").count ("MorvelOptionMenuTree"), 1u);

    const auto circle = findCircle (graph);
    EXPECT_TRUE (circle.isEmpty()) << circle;

    // And it would see a circle.
    auto circled = graph;
    circled["PresetFolderCache"].insert ("MorvelOptionMenuTree");
    EXPECT_EQ (findCircle (circled), juce::String ("MorvelOptionMenuTree -> PresetFolderCache -> MorvelOptionMenuTree"));
}
