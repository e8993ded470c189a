// Writes one picture per panel, drawn over the editor's background as the
// person sees it, into <build>/panel-snapshots/ for a person to look at.

#include <gtest/gtest.h>

#include "LookAndFeel_MorvelJ5.h"
#include "MorvelAlertComponent.h"
#include "MorvelFileBrowser.h"
#include "MorvelPresetBrowser.h"
#include "MorvelPresetMenu.h"
#include "MorvelSplashScreen.h"
#include "PluginProcessor.h"
#include "ProjectSettings.h"
#include "ReviewPicture.h"
#include "test_panels_support.h"

using namespace panels_test;

namespace
{
// Each test gets the kit's look and feel as the default and its own temporary maker folders; host
// is the visible parent every panel is added to.
class PanelSnapshots : public ::testing::Test
{
protected:
    PanelSnapshots() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    // The default is reset to nullptr here, before the lookAndFeel member is destroyed, so no
    // component is left pointing at a dead look and feel.
    ~PanelSnapshots() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // The editor's background with the shown panel on top, saved as a PNG.
    static void write (juce::Component& panel, const juce::String& name)
    {
        // A failed ASSERT in this void helper returns from write only; the test goes on to the
        // next panel.
        ASSERT_TRUE (panel.isVisible()) << name;
        const auto background = getKitImage ("editorBackground_png");
        // The picture is 325 wide and at least 454 high, taller if the panel is: the 455-high
        // about screen gives 455. It starts fully transparent.
        juce::Image picture (juce::Image::ARGB, 325, juce::jmax (454, panel.getHeight()), true);
        {
            // The inner block ends the Graphics before the picture is saved, so all drawing has
            // reached the image.
            juce::Graphics g (picture);
            g.drawImageAt (background, 0, 0);
            // The panel is drawn at its own position in its parent, over the background.
            g.drawImageAt (snapshot (panel), panel.getX(), panel.getY());
        }

        const auto folder = juce::File (TONVALE_BINARY_DIR).getChildFile ("panel-snapshots");
        folder.createDirectory();
        ASSERT_TRUE (folder.isDirectory());
        EXPECT_TRUE (writeReviewPicture (picture, folder.getChildFile (name + ".png"))) << name;
    }

    // Three subfolders and four .qlpt files give the browsers something to list; the text of each
    // file is a single "x".
    static void fillPresets (const juce::File& presets)
    {
        for (auto* sub : { "Pads", "Leads", "Ver.1.0.0" })
            presets.getChildFile (sub).createDirectory();
        for (auto* file : { "Init.qlpt", "Warm.qlpt", "Wide Dimension.qlpt", "Slow Tribunal.qlpt" })
            presets.getChildFile (file).replaceWithText ("x");
    }

    LookAndFeel_MorvelJ5 lookAndFeel;
    // Declared after lookAndFeel, so the folders are restored before the look and feel goes away.
    Folders folders;
    juce::Component host;
};
} // namespace

TEST_F (PanelSnapshots, OnePicturePerPanel)
{
    host.setSize (325, 455);
    host.setVisible (true);
    fillPresets (folders.presets);

    MorvelAlertComponent alert ("alert_");
    // addChildComponent leaves the panel hidden; only showAlert makes it visible, which write
    // checks.
    host.addChildComponent (alert);
    alert.setBounds (0, 0, 325, 454);
    // The manual path comes from the redirected maker folders, so it points into the test's
    // temporary folder.
    alert.setAlertText ("User manual on: \"" + MakerFolders::userManualsFolder().getChildFile ("TonvaleQR5172 Manual.pdf").getFullPathName()
                        + "\" is not available.");
    alert.showAlert (1, 4);
    write (alert, "alert-one-button-cross");
    alert.setAlertText (juce::String ("\"Pads\\Warm.qlpt\"\nwas made using a newer version of Tonvale QR5172.\n"
                                      "To use this preset correctly, please install the newest version from: ")
                        + ProjectSettings::downloadsAddress);
    alert.showAlert (1, 1);
    write (alert, "alert-one-button-warning");
    alert.setAlertText ("Done.");
    alert.showAlert (2, 3);
    write (alert, "alert-two-buttons-tick");
    // The alert stays a hidden child of host while the later panels are shown.
    alert.hideAlert();

    TonvaleQR5172AudioProcessor processor;
    MorvelPresetMenu menu ("presetMenu_");
    menu.setRootFolder (folders.presets.getFullPathName());
    menu.setWildcard ("*.qlpt");

    MorvelOverwriteComponent editorQuestion ("overwritePresetComponent_", &processor, &menu);
    host.addChildComponent (editorQuestion);
    editorQuestion.setBounds (0, 0, 325, 454);
    editorQuestion.setAlertText ("Are you sure you want to overwrite this preset?\n\n\"Pads\\Warm.qlpt\"");
    editorQuestion.showAlert (2, 1);
    write (editorQuestion, "overwrite-question");
    // A long name in a folder, and the longest name the save browser takes.
    editorQuestion.setAlertText ("Are you sure you want to overwrite this preset?\n\n\"Pads\\Slow Pads\\"
                                 "Ambient pad with slow dimension sweep for the last chorus v2.qlpt\"");
    editorQuestion.showAlert (2, 1);
    write (editorQuestion, "overwrite-question-long-name");
    // Ten characters repeated 25 times plus ".qlpt" makes a 255-character file name.
    editorQuestion.setAlertText ("Are you sure you want to overwrite this preset?\n\n\""
                                 + juce::String::repeatedString ("WideChorus", 25) + ".qlpt\"");
    editorQuestion.showAlert (2, 1);
    write (editorQuestion, "overwrite-question-longest-name");
    editorQuestion.hideAlert();

    MorvelPresetBrowser saveBrowser ("savePresetBrowser_", "Save", folders.presets, "*.qlpt", &processor, &menu);
    host.addChildComponent (saveBrowser);
    saveBrowser.setBounds (0, 0, 325, 454);
    saveBrowser.showBrowser();
    auto* inner = innerBrowser (saveBrowser);
    // The folder is scanned in the background; without waiting, the picture could show an empty
    // list.
    ASSERT_TRUE (waitForListing (*inner));
    write (saveBrowser, "save-browser-empty-name");
    inner->setFileName ("Chorus Bright");
    // Calling the timer callback directly lets the panel react to the new name now instead of on
    // its next tick.
    saveBrowser.timerCallback();
    write (saveBrowser, "save-browser-with-name");

    const auto deep = folders.presets.getChildFile ("Pads").getChildFile ("Warm Ones").getChildFile ("Late Night");
    // createDirectory also makes the missing "Warm Ones" folder, so the browser opens three levels
    // below the presets folder.
    ASSERT_TRUE (deep.createDirectory().wasOk());
    inner->setRoot (deep);
    ASSERT_TRUE (waitForListing (*inner));
    write (saveBrowser, "save-browser-in-subfolder");
    // Back at the presets folder, so the later steps find "Pads" and Warm.qlpt.
    inner->setRoot (folders.presets);
    ASSERT_TRUE (waitForListing (*inner));

    // The panel is found by name before the click; the click reaches its handler as a posted
    // message, hence pumpUntil.
    auto* newFolder = child<MorvelNewFolderComponent> (saveBrowser, "newFolderComponent_");
    child<juce::Button> (saveBrowser, "New Folder")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return newFolder->isVisible(); }));
    child<juce::TextEditor> (*newFolder, "textEditor_")->setText ("Pads");
    newFolder->timerCallback();
    write (saveBrowser, "new-folder");
    // Pads was made by fillPresets, so this shows the already-exists alert.
    newFolder->createNewFolder(); // "Pads" exists
    write (saveBrowser, "new-folder-exists-alert");
    newFolder->hidePanel();

    inner->setFileName ("Warm");
    // Warm.qlpt already exists, so saving the name "Warm" asks first and writes nothing.
    EXPECT_EQ (saveBrowser.savePresetFromBrowser(), MorvelPresetBrowser::SaveResult::askedToOverwrite);
    write (saveBrowser, "save-browser-overwrite-question");
    saveBrowser.hideBrowser();

    MorvelFileBrowser loadBrowser ("loadBrowser", "Load", folders.presets, "*.qlpt", 1, 2, 1);
    host.addChildComponent (loadBrowser);
    loadBrowser.setBounds (0, 0, 325, 454);
    loadBrowser.showBrowser();
    ASSERT_TRUE (waitForListing (*innerBrowser (loadBrowser)));
    write (loadBrowser, "load-browser");
    loadBrowser.hideBrowser();

    MorvelSplashScreen about ("aboutContainer_");
    host.addChildComponent (about);
    // This panel is 455 high, one more than the others, so its picture is 455 high.
    about.setBounds (0, 0, 325, 455);
    about.setVersionText ("1.1.0 (64bit)");
    about.showSplash();
    write (about, "about-screen");
}
