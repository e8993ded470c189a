// Draws the manual's picture of the editor: opens the real editor on a fresh
// processor (its settings and presets in a folder of its own, never the
// person's; the factory presets copied in from the source tree, as an
// installed plug-in has them), and writes editor-picture.png and
// editor-picture.pdf (and editor-picture.tmac, its size for groff) into the
// output folder.
//   tonvale_manual_picture <output folder> [factory presets folder]
#include "CommandLine.h"
#include "EditorPicture.h"
#include "MakerFolders.h"
#include "PluginProcessor.h"
#include "UniqueTempFolder.h"

#include <iostream>
#include <memory>
#include <stdexcept>

namespace
{
const char* const usage =
    "Usage: tonvale_manual_picture OUTPUT-FOLDER [PRESETS-FOLDER]\n"
    "\n"
    "Opens the editor on a fresh processor, with settings and presets in a\n"
    "temporary folder of its own, and writes its picture into OUTPUT-FOLDER as\n"
    "editor-picture.png and editor-picture.pdf, with editor-picture.tmac (its\n"
    "size, for groff). The factory presets in PRESETS-FOLDER are copied in first,\n"
    "as an installed plug-in has them; without it the preset list is empty.\n"
    "\n"
    "  --help, -h   this text\n";

juce::File inWorkingFolder (const std::string& name)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (name.c_str()));
}
} // namespace

int main (int argc, char** argv)
{
    std::string outName, presetsName;
    cli::CommandLine commandLine ("tonvale_manual_picture", usage);
    commandLine.positional ("OUTPUT-FOLDER", "a folder name", cli::anyText (outName), true)
        .positional ("PRESETS-FOLDER", "a folder name", cli::anyText (presetsName), false);
    if (auto code = commandLine.parse (argc, argv))
        return *code;

    juce::ScopedJuceInitialiser_GUI gui;
    const auto outDir = inWorkingFolder (outName);
    if (! outDir.createDirectory())
    {
        std::cerr << "cannot create " << outDir.getFullPathName() << "\n";
        return 1;
    }

    std::unique_ptr<UniqueTempFolder> scratchFolder;
    try
    {
        scratchFolder = std::make_unique<UniqueTempFolder> ("tonvale-manual-picture");
    }
    catch (const std::runtime_error& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
    const juce::File scratch = scratchFolder->get();
    MakerFolders::overrideRootsForTesting (scratch.getChildFile ("user"), scratch.getChildFile ("common"));
    if (! presetsName.empty() && ! inWorkingFolder (presetsName).copyDirectoryTo (MakerFolders::factoryPresetsFolder()))
        std::cerr << "warning: the factory presets were not copied; the picture shows an empty preset list\n";

    int result = 0;
    {
        TonvaleQR5172AudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        // A few refresh ticks, so that the controls show the processor's state.
        for (int i = 0; i < 6; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        const auto picture = EditorPicture::draw (*editor);
        const auto png = outDir.getChildFile ("editor-picture.png");
        png.deleteFile();
        {
            juce::FileOutputStream out (png);
            if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (picture, out))
                result = 1;
        }
        if (! EditorPicture::writePdf (picture, 200, outDir.getChildFile ("editor-picture.pdf")))
            result = 1;
        // The manual sizes the picture from these.
        if (! outDir.getChildFile ("editor-picture.tmac")
                  .replaceWithText (".nr EditorPictureWidth " + juce::String (picture.getWidth()) + "\n"
                                    + ".nr EditorPictureHeight " + juce::String (picture.getHeight()) + "\n"))
            result = 1;
        if (result == 0)
            std::cout << "editor-picture " << picture.getWidth() << " x " << picture.getHeight() << "\n";
        else
            std::cerr << "cannot write the picture into " << outDir.getFullPathName() << "\n";
    }

    MakerFolders::overrideRootsForTesting ({}, {});
    return result;
}
