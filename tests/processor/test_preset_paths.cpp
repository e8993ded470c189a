/*
 * Tests path handling and time stamps for preset files, and the XML text check, each against fixed
 * expected results. Tests that touch the disk build a fresh TempRoot: a unique temporary folder
 * with a TonvaleQR5172 root inside it, so that sibling folders and symbolic links can be placed
 * beside the root. Relative preset paths are written with backslashes and are resolved only to
 * files that stay under the root. Windows file times are checked as pure arithmetic. On Windows,
 * stampOf is also checked with a times filter that is installed for one scope at a time.
 * XmlTextChecks accepts only a leading declaration and rejects any document type.
 */
#include "PresetPaths.h"

#include "UniqueTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
// Fields are initialised in declaration order, so owned must come before base and root. The
// constructor creates only the root folder.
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
    // Trailing separators are skipped before the name is taken, and a path made only of separators
    // has no name.
    EXPECT_EQ (PresetPaths::fileNameOf ("Sub\\y.qlpt\\/"), "y.qlpt");
    EXPECT_EQ (PresetPaths::fileNameOf ("\\\\"), "");
    EXPECT_EQ (PresetPaths::nameWithoutExtension ("A\\B\\Init.qlpt"), "Init");
    EXPECT_EQ (PresetPaths::nameWithoutExtension ("Init"), "Init");
    EXPECT_EQ (PresetPaths::nameWithoutExtension (""), "");
}

TEST (PresetPaths, RelativePathsUseBackslashesAndComponents)
{
    TempRoot t;
    // The relative form uses backslashes on every platform, and toFile splits it back into
    // components.
    EXPECT_EQ (PresetPaths::toRelative (t.root.getChildFile ("Sub").getChildFile ("x.qlpt"), t.root), "Sub\\x.qlpt");
    EXPECT_EQ (PresetPaths::toFile ("Sub\\x.qlpt", t.root), t.root.getChildFile ("Sub").getChildFile ("x.qlpt"));

    // A sibling whose name starts with the root's name is outside.
    const auto sibling = t.base.getChildFile ("TonvaleQR5172 Old").getChildFile ("x.qlpt");
    // Containment is tested by path component, not by string prefix, so TonvaleQR5172 Old is
    // outside the root.
    EXPECT_FALSE (PresetPaths::isInside (sibling, t.root));
    EXPECT_EQ (PresetPaths::toRelative (sibling, t.root), "");
    // The root itself does not count as inside it.
    EXPECT_FALSE (PresetPaths::isInside (t.root, t.root));
}

TEST (PresetPaths, HostilePathsResolveToNothing)
{
    TempRoot t;
    // The inputs cover an empty path, escapes with .. (including one through a subfolder),
    // absolute Unix and rooted Windows forms, a drive letter, and forward-slash escapes.
    for (const char* p : { "", "..\\x.qlpt", "Sub\\..\\..\\x.qlpt", "/etc/passwd", "\\x.qlpt", "C:\\x.qlpt", "../../x" })
        EXPECT_EQ (PresetPaths::toFile (p, t.root), juce::File()) << p;
}

TEST (PresetPaths, SymbolicLinksOutOfTheRootAreOutside)
{
    TempRoot t;
    const auto outside = t.base.getChildFile ("elsewhere");
    outside.createDirectory();
    // The link sits inside the root but points outside it. ASSERT stops the test if the system
    // cannot create the link.
    ASSERT_TRUE (outside.createSymbolicLink (t.root.getChildFile ("link"), true));
    EXPECT_EQ (PresetPaths::toFile ("link\\x.qlpt", t.root), juce::File());
}

TEST (PresetPaths, WindowsTimesBecomeStampTimesWithoutOverflow)
{
    // Ticks are 100 ns since 1601; 116444736000000000 of them is 1970.
    constexpr juce::int64 unknown = PresetPaths::unknownTimeNs;
    // A tick count t becomes (t - 116444736000000000) * 100 ns. For example, 133000000000000000
    // gives 16555264000000000 * 100 = 1655526400000000000. modifiedNs comes from lastWrite.
    // changedNs comes from change, or from creation when change is 0. A result outside int64
    // becomes unknown. 24211015631452242 gives -9223372036854775800, while one tick less gives
    // -9223372036854775900, which is below the int64 minimum. A change time that is not zero but
    // out of range stays unknown and does not fall back to creation.
    const struct
    {
        const char* what;
        juce::int64 creation, lastWrite, change;
        juce::int64 modifiedNs, changedNs;
    } cases[] = {
        { "NTFS, changed after its last write", 132000000000000000, 133000000000000000, 133100000000000000,
          1655526400000000000, 1665526400000000000 },
        { "changed before it was created here (copied in with its times)", 133100000000000000, 133000000000000000,
          132000000000000000, 1655526400000000000, 1665526400000000000 },
        { "no change time kept, created before its last write", 132000000000000000, 133000000000000000, 0,
          1655526400000000000, 1555526400000000000 },
        { "no change time kept, copied in with an old write time", 133100000000000000, 132000000000000000, 0,
          1555526400000000000, 1665526400000000000 },
        { "1970 itself", 116444736000000000, 116444736000000000, 116444736000000000, 0, 0 },
        { "no time kept at all", 0, 0, 0, unknown, unknown },
        { "the first tick of 1601", 1, 1, 1, unknown, unknown },
        { "1648, before nanoseconds since 1970 reach", 15000000000000000, 15000000000000000, 0, unknown, unknown },
        { "the earliest time they reach, and one tick before", 24211015631452242, 24211015631452241, 0,
          unknown, -9223372036854775800 },
        { "the latest time they reach, and one tick after", 208678456368547758, 208678456368547759, 0,
          unknown, 9223372036854775800 },
        { "an old change and a time before 1601", std::numeric_limits<juce::int64>::min(), 133000000000000000,
          24211015631452241, 1655526400000000000, unknown },
    };
    for (const auto& c : cases)
    {
        PresetPaths::FileStamp s;
        PresetPaths::setTimesFromWindows (s, c.creation, c.lastWrite, c.change);
        EXPECT_EQ (s.modifiedNs, c.modifiedNs) << c.what;
        EXPECT_EQ (s.changedNs, c.changedNs) << c.what;
        // lastChangeNs is the larger of the two stamps.
        EXPECT_EQ (s.lastChangeNs(), std::max (c.modifiedNs, c.changedNs)) << c.what;
    }
}

#if JUCE_WINDOWS
namespace
{
// The times a file system that keeps no change time gives, the others as the
// disk has them.
void withoutChangeTime (juce::int64&, juce::int64&, juce::int64& change) { change = 0; }

// Times written here, for a file on a file system that keeps no change time.
void writtenTimes (juce::int64& creation, juce::int64& lastWrite, juce::int64& change)
{
    // These are the creation and last-write ticks of the fourth case in the table above, so the
    // same nanosecond results are expected.
    creation = 133100000000000000;
    lastWrite = 132000000000000000;
    change = 0;
}

// Installs a filter for one scope and clears it on destruction, which also happens when an ASSERT
// leaves the test early.
struct TimesFilter
{
    explicit TimesFilter (PresetPaths::WindowsTimesFilter f) { PresetPaths::setWindowsTimesFilterForTesting (f); }
    ~TimesFilter() { PresetPaths::setWindowsTimesFilterForTesting (nullptr); }
};
} // namespace

TEST (PresetPaths, AWindowsStampWithoutAChangeTimeTakesTheCreationTime)
{
    TempRoot t;
    const auto file = t.root.getChildFile ("x.qlpt");
    ASSERT_TRUE (file.replaceWithText ("<x/>"));
    // The stamp read without a filter is the reference for everything except the times.
    const auto kept = PresetPaths::stampOf (file);
    ASSERT_TRUE (kept.exists);

    PresetPaths::FileStamp withoutChange, written;
    {
        TimesFilter filter (withoutChangeTime);
        withoutChange = PresetPaths::stampOf (file);
    }
    {
        TimesFilter filter (writtenTimes);
        written = PresetPaths::stampOf (file);
    }

    // Everything but the times as the disk has it.
    EXPECT_TRUE (withoutChange.exists && written.exists);
    // The text <x/> is four bytes long.
    EXPECT_EQ (withoutChange.size, 4);
    EXPECT_EQ (withoutChange.fileId, kept.fileId);
    EXPECT_EQ (withoutChange.modifiedNs, kept.modifiedNs);
    // The creation time stands for the change time, which the file was made
    // with: within JUCE's milliseconds of it, and not in the future.
    const auto createdNs = file.getCreationTime().toMilliseconds() * 1000000;
    // JUCE gives the creation time in milliseconds, so up to 2 ms of difference is allowed.
    EXPECT_NEAR ((double) withoutChange.changedNs, (double) createdNs, 2.0e6);
    EXPECT_LT (withoutChange.lastChangeNs(), (juce::Time::currentTimeMillis() + 1000) * 1000000);

    EXPECT_EQ (written.modifiedNs, 1555526400000000000);
    EXPECT_EQ (written.changedNs, 1665526400000000000);
    EXPECT_EQ (written.lastChangeNs(), 1665526400000000000);
}
#endif

#include "XmlTextChecks.h"

// A declaration is accepted only at the start of the text, after optional whitespace. Any later
// processing instruction and any document type, in either letter case, is rejected.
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
