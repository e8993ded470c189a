// Stepping through a preset library that the menu keeps between two looks at
// the disk: what changed there since shows at the next refresh.
#include "EditorTestSupport.h"

#include "MorvelPresetMenu.h"
#include "OldPresetLibrary.h"

namespace
{
using P = TonvaleQR5172AudioProcessor;

class EditorPresetLibraryTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        writePreset ("Sub/C.qlpt", { { P::depthIndex, 0.3f } });
        writePreset ("A.qlpt", { { P::depthIndex, 0.1f } });
        writePreset ("B.qlpt", { { P::depthIndex, 0.5f } });
        library = std::make_unique<OldPresetLibrary> (MakerFolders::presetsFolder());
        openEditor();
        ticks (4);
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        library.reset();
    }

    void step (const char* button)
    {
        SyntheticMouse mouse (*editor);
        mouse.click (centreOf (button));
        ticks (3); // the refresh and its follow-ups
    }

    juce::String shownName() { return child<juce::Label> ("presetMenu_")->getText(); }
    juce::String currentPath() { return processor->getCurrentPresetPath(); }

    std::unique_ptr<OldPresetLibrary> library;
};
} // namespace

TEST_F (EditorPresetLibraryTest, APresetAddedToASubfolderIsSteppedTo)
{
    step ("presetIncButton_");
    ASSERT_EQ (currentPath(), "Sub\\C.qlpt");
    EXPECT_EQ (shownName(), "C");

    writePreset ("Sub/D.qlpt", { { P::depthIndex, 0.7f } });
    step ("presetIncButton_"); // stepped on the lists of the last look: A
    EXPECT_EQ (currentPath(), "A.qlpt");
    step ("presetDecButton_"); // the refreshes have seen D since
    EXPECT_EQ (currentPath(), "Sub\\D.qlpt");
    EXPECT_NEAR (param (P::depthIndex), 0.7f, 1e-5f);
    EXPECT_EQ (shownName(), "D");
}

TEST_F (EditorPresetLibraryTest, APresetEditedOnDiskIsMarkedAtTheNextPresetRefresh)
{
    step ("presetIncButton_");
    step ("presetIncButton_");
    ASSERT_EQ (currentPath(), "A.qlpt");
    EXPECT_EQ (shownName(), "A");

    // The same size, the same folder: only the file's own stamp tells.
    const auto file = MakerFolders::presetsFolder().getChildFile ("A.qlpt");
    const auto text = file.loadFileAsString();
    const auto edited = text.replace (">0.10000<", ">0.20000<");
    ASSERT_NE (edited, text);
    {
        juce::FileOutputStream out (file);
        out.setPosition (0);
        out.writeText (edited, false, false, nullptr);
    }

    processor->presetChanged = true;
    processor->parametersChanged = true;
    ticks (1);
    EXPECT_EQ (shownName(), "A*");
}
