// Draws the manual's picture of the editor: opens the real editor on a fresh
// processor (its settings and presets in a folder of its own, never the
// person's; the factory presets copied in from the source tree, as an
// installed plug-in has them), and writes editor-picture.png and
// editor-picture.pdf (and editor-picture.tmac, its size for groff) into the
// output folder.
//   tonvale_manual_picture <output folder> [factory presets folder]
#include "EditorPicture.h"
#include "MakerFolders.h"
#include "PluginProcessor.h"
#include "UniqueTempFolder.h"

#include <iostream>
#include <memory>
#include <stdexcept>

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: tonvale_manual_picture <output folder> [factory presets folder]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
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
    if (argc == 3
        && ! juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]).copyDirectoryTo (MakerFolders::factoryPresetsFolder()))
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
