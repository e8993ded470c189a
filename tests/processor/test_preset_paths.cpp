#include "PresetPaths.h"

#include "UniqueTempFolder.h"

#include <gtest/gtest.h>

namespace
{
struct TempRoot
{
    UniqueTempFolder owned { "tonvale-presetpaths" };
    const juce::File base = owned.get();
    const juce::File root = base.getChildFile ("TonvaleQR5172");
    TempRoot() { root.createDirectory(); }
};
} // namespace

TEST (PresetPaths, NamesSplitAtEitherSeparator)
{
    EXPECT_EQ (PresetPaths::fileNameOf ("Sub\\x.qlpt"), "x.qlpt");
    EXPECT_EQ (PresetPaths::fileNameOf ("Sub/y.qlpt"), "y.qlpt");
    EXPECT_EQ (PresetPaths::fileNameOf ("Sub\\y.qlpt\\/"), "y.qlpt");
    EXPECT_EQ (PresetPaths::fileNameOf ("\\\\"), "");
    EXPECT_EQ (PresetPaths::nameWithoutExtension ("A\\B\\Init.qlpt"), "Init");
    EXPECT_EQ (PresetPaths::nameWithoutExtension ("Init"), "Init");
    EXPECT_EQ (PresetPaths::nameWithoutExtension (""), "");
}

TEST (PresetPaths, RelativePathsUseBackslashesAndComponents)
{
    TempRoot t;
    EXPECT_EQ (PresetPaths::toRelative (t.root.getChildFile ("Sub").getChildFile ("x.qlpt"), t.root), "Sub\\x.qlpt");
    EXPECT_EQ (PresetPaths::toFile ("Sub\\x.qlpt", t.root), t.root.getChildFile ("Sub").getChildFile ("x.qlpt"));

    // A sibling whose name starts with the root's name is outside.
    const auto sibling = t.base.getChildFile ("TonvaleQR5172 Old").getChildFile ("x.qlpt");
    EXPECT_FALSE (PresetPaths::isInside (sibling, t.root));
    EXPECT_EQ (PresetPaths::toRelative (sibling, t.root), "");
    EXPECT_FALSE (PresetPaths::isInside (t.root, t.root));
}

TEST (PresetPaths, HostilePathsResolveToNothing)
{
    TempRoot t;
    for (const char* p : { "", "..\\x.qlpt", "Sub\\..\\..\\x.qlpt", "/etc/passwd", "\\x.qlpt", "C:\\x.qlpt", "../../x" })
        EXPECT_EQ (PresetPaths::toFile (p, t.root), juce::File()) << p;
}

TEST (PresetPaths, SymbolicLinksOutOfTheRootAreOutside)
{
    TempRoot t;
    const auto outside = t.base.getChildFile ("elsewhere");
    outside.createDirectory();
    ASSERT_TRUE (outside.createSymbolicLink (t.root.getChildFile ("link"), true));
    EXPECT_EQ (PresetPaths::toFile ("link\\x.qlpt", t.root), juce::File());
}

#include "XmlTextChecks.h"

TEST (XmlTextChecks, OnlyALeadingDeclarationAndNoDocumentType)
{
    const struct
    {
        const char* text;
        bool acceptable;
    } cases[] = {
        { "<?xml version=\"1.0\"?>\n<a/>", true },
        { "  \n<?xml version=\"1.0\"?><a/>", true },
        { "<a/>", true },
        { "<a><?x y?>text</a>", false },
        { "<?xml version=\"1.0\"?><a><?x?></a>", false },
        { "x<?xml version=\"1.0\"?><a/>", false },
        { "<?xml version=\"1.0\"?><!doctype a [<!ENTITY e \"v\">]><a/>", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (XmlTextChecks::isAcceptable (c.text), c.acceptable) << c.text;
}
