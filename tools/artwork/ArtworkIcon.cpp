// The program icon of the Windows installer, its uninstaller and Windows'
// list of programs: a knob of the editor on the blue body under the dark
// header with its yellow display, as one .ico with the sizes Windows asks for.
#include "Artwork.h"

namespace
{
using namespace art::colours;

// The icon drawn on a 64-unit square, scaled to size pixels.
juce::Image drawIcon (int size)
{
    auto image = art::blank (size, size);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) size / 64.0f));

    const juce::Rectangle<float> tile (2.0f, 2.0f, 60.0f, 60.0f);
    juce::Path outline;
    outline.addRoundedRectangle (tile, 11.0f);
    g.setGradientFill (juce::ColourGradient (bodyTop, 0.0f, 2.0f, bodyBottom, 0.0f, 62.0f, false));
    g.fillPath (outline);

    {
        juce::Graphics::ScopedSaveState header (g);
        g.reduceClipRegion (outline);
        g.setGradientFill (juce::ColourGradient (headerTop, 0.0f, 2.0f, headerBottom, 0.0f, 19.0f, false));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 64.0f, 19.0f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (juce::Rectangle<float> (0.0f, 19.0f, 64.0f, 1.0f));
        g.setGradientFill (juce::ColourGradient (displayYellow, 0.0f, 7.0f, displayYellowDark, 0.0f, 14.0f, false));
        g.fillRoundedRectangle (juce::Rectangle<float> (11.0f, 7.0f, 42.0f, 7.0f), 1.5f);
    }

    {
        // The editor's knob (51 units across) at three quarters of its size.
        juce::Graphics::ScopedSaveState knob (g);
        g.addTransform (juce::AffineTransform::scale (0.74f, 0.74f, 32.0f, 41.0f));
        art::knob (g, { 32.0f, 41.0f }, 0.7f);
    }

    g.setColour (buttonEdge);
    g.strokePath (outline, juce::PathStrokeType (1.2f));
    return image;
}
} // namespace

std::vector<ArtworkIcon> iconArtwork()
{
    return { { "TonvaleQR5172", { 16, 20, 24, 32, 40, 48, 64, 256 }, drawIcon } };
}

// An .ico: every size below 256 as a 32-bit bitmap with its mask, which every
// Windows reads, and 256 as PNG, as Windows keeps its large icons.
juce::MemoryBlock icoFile (const ArtworkIcon& icon)
{
    std::vector<juce::MemoryBlock> entries;
    for (const int size : icon.sizes)
    {
        const auto image = icon.draw (size);
        juce::MemoryOutputStream data;
        if (size >= 256)
        {
            juce::PNGImageFormat png;
            png.writeImageToStream (image, data);
        }
        else
        {
            const int maskRowBytes = ((size + 31) / 32) * 4;
            data.writeInt (40); // BITMAPINFOHEADER
            data.writeInt (size);
            data.writeInt (size * 2); // the colours and the mask
            data.writeShort (1);
            data.writeShort (32);
            data.writeInt (0);
            data.writeInt (size * size * 4 + maskRowBytes * size);
            for (int i = 0; i < 4; ++i)
                data.writeInt (0);
            for (int y = size - 1; y >= 0; --y) // bottom row first
                for (int x = 0; x < size; ++x)
                {
                    const auto c = image.getPixelAt (x, y);
                    data.writeByte ((char) c.getBlue());
                    data.writeByte ((char) c.getGreen());
                    data.writeByte ((char) c.getRed());
                    data.writeByte ((char) c.getAlpha());
                }
            for (int y = size - 1; y >= 0; --y)
            {
                std::vector<juce::uint8> row ((size_t) maskRowBytes, 0);
                for (int x = 0; x < size; ++x)
                    if (image.getPixelAt (x, y).getAlpha() == 0)
                        row[(size_t) (x / 8)] |= (juce::uint8) (0x80 >> (x % 8));
                data.write (row.data(), row.size());
            }
        }
        entries.push_back (data.getMemoryBlock());
    }

    juce::MemoryOutputStream out;
    out.writeShort (0);
    out.writeShort (1); // an icon
    out.writeShort ((short) entries.size());
    int offset = 6 + 16 * (int) entries.size();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const int size = icon.sizes[i];
        out.writeByte ((char) (size >= 256 ? 0 : size));
        out.writeByte ((char) (size >= 256 ? 0 : size));
        out.writeByte (0);
        out.writeByte (0);
        out.writeShort (1);
        out.writeShort (32);
        out.writeInt ((int) entries[i].getSize());
        out.writeInt (offset);
        offset += (int) entries[i].getSize();
    }
    for (const auto& e : entries)
        out.write (e.getData(), e.getSize());
    return out.getMemoryBlock();
}
