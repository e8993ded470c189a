/*
 * Builds the manual's annotated editor image and wraps it in a PDF. draw snapshots the editor at
 * scale and places it on a white canvas with a label column on each side and a label row above and
 * below. It then handles one side at a time: it looks up each callout's controls, turns the
 * callout's anchor into picture coordinates, spreads the labels apart along that side, and draws
 * the leader lines and names. writePdf does not depend on draw and turns any image into a one-page
 * PDF whose only content is that image.
 */
#include "EditorPicture.h"

namespace EditorPicture
{
// Built once, on the first call, and returned by reference for the rest of the run.
const std::vector<Callout>& callouts()
{
    // Sides and anchors chosen so that no leader crosses another control: the
    // header's outer buttons and the display are named from above, the model
    // switch from below, past the knobs.
    static const std::vector<Callout> list {
        { "FILE", { "fileButton_" }, Side::top, { 0.5f, 0.0f } },
        { "Preset display", { "presetMenu_" }, Side::top, { 0.5f, 0.0f } },
        { juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x90 \xe2\x86\x92")), { "presetDecButton_", "presetIncButton_" },
          Side::top, { 0.5f, 0.0f } },
        // Above the CHANNEL and COPY legends, not through them.
        { "A/B", { "abButton_" }, Side::left, { 0.1f, 0.2f } },
        { "Copy", { "abCopyButton_" }, Side::right, { 0.9f, 0.2f } },
        { "SYNC", { "syncButton_" }, Side::left, { 0.0f, 0.5f } },
        { "STEREO", { "stereoSpreadButton_" }, Side::right, { 1.0f, 0.5f } },
        { "RATE", { "rateKnob_" }, Side::left, { 0.05f, 0.5f } },
        { "DEPTH", { "depthKnob_" }, Side::left, { 0.05f, 0.5f } },
        { "MIX", { "mixKnob_" }, Side::right, { 0.95f, 0.5f } },
        { "LEVEL", { "levelKnob_" }, Side::right, { 0.95f, 0.5f } },
        { "Model switch", { "typeKnob_" }, Side::bottom, { 0.7f, 0.5f } },
        { "Footswitch", { "bypassButton_" }, Side::right, { 0.85f, 0.58f } },
        { "Product logo", { "aboutShowButton_" }, Side::left, { 0.0f, 0.5f } },
    };
    return list;
}

namespace
{
// The least distance between the centres of neighbouring labels on the left and right sides; the
// top and bottom sides derive theirs from the text widths.
constexpr float labelGap = 36.0f;
const juce::Colour ink (0xff1b1b1d);
const juce::Colour leader (0xffe8590c);

// Unites the bounds of every direct child whose name is listed, in editor coordinates. Names with
// no match add nothing, and an empty result makes draw skip the callout. Only one level of
// children is searched.
juce::Rectangle<int> boundsOf (juce::Component& editor, const juce::StringArray& names)
{
    juce::Rectangle<int> area;
    for (const auto& name : names)
        for (auto* c : editor.getChildren())
            if (c->getName() == name)
                area = area.isEmpty() ? c->getBounds() : area.getUnion (c->getBounds());
    return area;
}

struct Placed
{
    const Callout* callout;
    juce::Point<float> anchor;
    float along; // the label's place along its side: y at the left and right, x above and below
};
} // namespace

juce::Image draw (juce::Component& editor)
{
    // The snapshot is drawn at scale, so its pixel size is the editor's size times scale; callout
    // bounds are multiplied by the same factor below.
    const auto face = editor.createComponentSnapshot (editor.getLocalBounds(), true, (float) scale);
    const juce::Rectangle<int> faceArea (faceX, faceY, face.getWidth(), face.getHeight());

    // Width is faceX (margin plus column) left of the face, plus a column and a margin right of
    // it; the height likewise adds one row and one margin above and below.
    juce::Image picture (juce::Image::RGB, faceArea.getRight() + columnWidth + margin,
                         faceArea.getBottom() + rowHeight + margin, true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colours::white);
    g.drawImageAt (face, faceArea.getX(), faceArea.getY());

    const juce::Font font ("DejaVu Sans", 26.0f, juce::Font::bold);
    g.setFont (font);
    const auto faceF = faceArea.toFloat();

    for (const auto side : { Side::left, Side::right, Side::top, Side::bottom })
    {
        const bool horizontal = side == Side::top || side == Side::bottom;
        std::vector<Placed> placed;
        for (const auto& c : callouts())
        {
            if (c.side != side)
                continue;
            // Bounds are in editor coordinates; multiplying by scale puts them in snapshot pixels.
            const auto b = boundsOf (editor, c.controls).toFloat() * (float) scale;
            if (b.isEmpty())
                continue;
            // The anchor is a fraction of the bounds: (0.5, 0) is the middle of the top edge.
            // Adding the face's position then moves the point into picture coordinates.
            const auto anchor = faceF.getPosition() + b.getRelativePoint (c.anchor.x, c.anchor.y);
            placed.push_back ({ &c, anchor, horizontal ? anchor.x : anchor.y });
        }

        // Names at the place of their control, pushed apart where two would
        // touch.
        std::sort (placed.begin(), placed.end(), [] (const Placed& a, const Placed& b) { return a.along < b.along; });
        // One forward pass after the sort: each label is pushed to at least room past its
        // predecessor and never moved back. Example on the left: anchors at y 100, 120 and 130
        // become 100, 136 and 172.
        for (size_t i = 1; i < placed.size(); ++i)
        {
            // Above and below, room is half the two names' widths plus 24 px; widths of 60 and 100
            // give 104 px between centres.
            const float room = horizontal ? (font.getStringWidthFloat (placed[i - 1].callout->name)
                                             + font.getStringWidthFloat (placed[i].callout->name)) * 0.5f + 24.0f
                                          : labelGap;
            placed[i].along = juce::jmax (placed[i].along, placed[i - 1].along + room);
        }

        for (const auto& p : placed)
        {
            const auto& name = p.callout->name;
            const float textWidth = font.getStringWidthFloat (name);
            juce::Rectangle<float> text (textWidth, font.getHeight());
            juce::Point<float> start, knee;
            switch (side)
            {
                case Side::left:
                    // The label's right edge sits 18 px left of the face. The leader starts 6 px
                    // beyond that edge and bends 6 px inside the face's edge before running to the
                    // anchor.
                    text.setCentre (faceF.getX() - 18.0f - textWidth * 0.5f, p.along);
                    start = { text.getRight() + 6.0f, p.along };
                    knee = { faceF.getX() + 6.0f, p.along };
                    break;
                case Side::right:
                    text.setCentre (faceF.getRight() + 18.0f + textWidth * 0.5f, p.along);
                    start = { text.getX() - 6.0f, p.along };
                    knee = { faceF.getRight() - 6.0f, p.along };
                    break;
                case Side::top:
                    // The label's bottom sits 18 px above the face, and the knee lies 4 px above
                    // the face's top edge.
                    text.setCentre (p.along, faceF.getY() - 18.0f - font.getHeight() * 0.5f);
                    start = { p.along, text.getBottom() + 2.0f };
                    knee = { p.along, faceF.getY() - 4.0f };
                    break;
                case Side::bottom:
                    text.setCentre (p.along, faceF.getBottom() + 18.0f + font.getHeight() * 0.5f);
                    start = { p.along, text.getY() - 2.0f };
                    knee = { p.along, faceF.getBottom() + 4.0f };
                    break;
            }

            // A white edge keeps the leader visible over the dark header.
            juce::Path line;
            line.startNewSubPath (start);
            line.lineTo (knee);
            line.lineTo (p.anchor);
            g.setColour (juce::Colours::white);
            // The white path and 15 px dot drawn first leave a white rim around the orange 2.5 px
            // line and 10 px dot painted over them.
            g.strokePath (line, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.fillEllipse (juce::Rectangle<float> (15.0f, 15.0f).withCentre (p.anchor));
            g.setColour (leader);
            g.strokePath (line, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (p.anchor));

            g.setColour (ink);
            // The text is drawn last, so the leader never covers it.
            g.drawText (name, text, juce::Justification::centred, false);
        }
    }
    return picture;
}

bool writePdf (const juce::Image& image, int dotsPerInch, const juce::File& file)
{
    const int w = image.getWidth(), h = image.getHeight();
    // Collects the compressed pixels, three bytes per pixel, top row first.
    juce::MemoryOutputStream pixels;
    {
        // The compressor lives in its own block so that it is destroyed, flushing its last bytes,
        // before pixels is read for its size and data.
        juce::GZIPCompressorOutputStream zip (pixels, 9);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        juce::HeapBlock<juce::uint8> row ((size_t) w * 3);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                // Each pixel becomes red, green and blue bytes; any alpha is dropped.
                const auto c = data.getPixelColour (x, y);
                row[3 * x] = c.getRed();
                row[3 * x + 1] = c.getGreen();
                row[3 * x + 2] = c.getBlue();
            }
            zip.write (row.get(), (size_t) w * 3);
        }
    }

    // Points are 1/72 inch, so 2000 pixels at 200 dpi make a 720-point, ten-inch page.
    const double pageW = w * 72.0 / dotsPerInch, pageH = h * 72.0 / dotsPerInch;
    // The cm matrix scales the image's unit square to the whole page before Do paints it.
    const auto content = juce::String ("q ") + juce::String (pageW, 3) + " 0 0 " + juce::String (pageH, 3) + " 0 0 cm /Im1 Do Q\n";

    juce::MemoryOutputStream pdf;
    juce::Array<juce::int64> offsets;
    // Numbers each object by its place in offsets, so the calls must come in the order the bodies
    // refer to: catalog 1, pages 2, page 3, content 4.
    const auto object = [&] (const juce::String& body) {
        offsets.add (pdf.getPosition());
        pdf << juce::String (offsets.size()) << " 0 obj\n" << body << "\nendobj\n";
    };

    pdf << "%PDF-1.4\n";
    object ("<< /Type /Catalog /Pages 2 0 R >>");
    object ("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + juce::String (pageW, 3) + " " + juce::String (pageH, 3)
            + "] /Resources << /XObject << /Im1 5 0 R >> >> /Contents 4 0 R >>");
    // Length counts the content's bytes.
    object ("<< /Length " + juce::String ((int) content.getNumBytesAsUTF8()) + " >>\nstream\n" + content + "endstream");

    // Object 5 is written by hand because its stream is the raw compressed bytes, copied straight
    // from pixels.
    offsets.add (pdf.getPosition());
    pdf << "5 0 obj\n<< /Type /XObject /Subtype /Image /Width " << juce::String (w) << " /Height " << juce::String (h)
        << " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length "
        << juce::String ((juce::int64) pixels.getDataSize()) << " >>\nstream\n";
    pdf.write (pixels.getData(), pixels.getDataSize());
    pdf << "\nendstream\nendobj\n";

    const auto xref = pdf.getPosition();
    // Entry 0 is the standard free head; each object then gets one 20-byte line with its 10-digit
    // byte offset, and Size is the object count plus one.
    pdf << "xref\n0 " << juce::String (offsets.size() + 1) << "\n0000000000 65535 f \n";
    for (auto offset : offsets)
        pdf << juce::String (offset).paddedLeft ('0', 10) << " 00000 n \n";
    // startxref gives the byte position where the xref table begins.
    pdf << "trailer\n<< /Size " << juce::String (offsets.size() + 1) << " /Root 1 0 R >>\nstartxref\n"
        << juce::String (xref) << "\n%%EOF\n";

    // Returns false when the file cannot be replaced.
    return file.replaceWithData (pdf.getData(), pdf.getDataSize());
}
} // namespace EditorPicture
