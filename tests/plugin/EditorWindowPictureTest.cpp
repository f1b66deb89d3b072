#include "EditorTestAccess.h"
#include "EditorWindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using Access = EditorTestAccess;
using namespace editor_test;

namespace
{
const juce::Colour gradientStart (4, 4, 4);
const juce::Colour gradientEnd (48, 18, 0);

// The background at a pixel centre: the linear gradient runs from the top-left corner to the
// bottom-right corner, so a point's place along it is its projection onto that diagonal.
juce::Colour backgroundAt (int x, int y)
{
    const double px = x + 0.5, py = y + 0.5;
    const double proportion = (px * 940.0 + py * 800.0) / (940.0 * 940.0 + 800.0 * 800.0);
    return gradientStart.interpolatedWith (gradientEnd, (float) proportion);
}

juce::Colour over (juce::Colour source, int alpha, juce::Colour below)
{
    return below.interpolatedWith (source, (float) alpha / 255.0f);
}

juce::Colour panelAt (int x, int y) { return over (juce::Colour (12, 12, 12), 235, backgroundAt (x, y)); }

::testing::AssertionResult isNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
        && close (actual.getBlue(), expected.getBlue()) && actual.getAlpha() == 255)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel " << actual.toDisplayString (true) << ", expected about "
                                         << expected.toDisplayString (false);
}

// A 1.5-pixel outline centred on a whole-pixel edge covers three quarters of the pixel
// just inside the edge, over whatever lies beneath it there.
juce::Colour outlineOver (juce::Colour outline, juce::Colour below) { return over (outline, 191, below); }

class EditorWindowPictureTest : public testing::Test
{
protected:
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;

    juce::File sketchFile() const { return scratch.files().getChildFile ("Nocturne Sketch.mid"); }

    void loadSketchAndGenerateDragFiles()
    {
        ASSERT_TRUE (loadSketch (processor, sketchFile()));
        ASSERT_TRUE (generateDragFiles (processor));
    }

    static juce::Image render (VelmarisAudioEditor& editor)
    {
        return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    }

    static void expectFixedPaint (VelmarisAudioEditor& editor)
    {
        Access::fileDragOver (editor) = false;
        const auto idle = render (editor);
        ASSERT_EQ (idle.getWidth(), 940);
        ASSERT_EQ (idle.getHeight(), 800);

        // Background outside the panel: both ends of the gradient, and the two other corners,
        // where a linear gradient along the diagonal and a radial one differ most.
        for (auto p : { juce::Point<int> (5, 5), juce::Point<int> (920, 790), juce::Point<int> (915, 400),
                        juce::Point<int> (5, 790), juce::Point<int> (920, 5) })
            EXPECT_TRUE (isNear (idle.getPixelAt (p.x, p.y), backgroundAt (p.x, p.y))) << p.toString();

        // Panel: near-black at alpha 235 over the gradient, clear of every child.
        for (auto p : { juce::Point<int> (45, 720), juce::Point<int> (895, 755), juce::Point<int> (470, 630) })
            EXPECT_TRUE (isNear (idle.getPixelAt (p.x, p.y), panelAt (p.x, p.y), 2)) << p.toString();

        // Panel outline in orange: left edge at x 34, top edge at y 144.
        const juce::Colour panelOutline (255, 130, 0);
        EXPECT_TRUE (isNear (idle.getPixelAt (34, 450), outlineOver (panelOutline, panelAt (34, 450)), 5));
        EXPECT_TRUE (isNear (idle.getPixelAt (470, 144), outlineOver (panelOutline, panelAt (470, 144)), 5));

        // Drop zone at rest: faint white over the panel, grey outline at x 60.
        const auto idleFillAt = [] (int x, int y) { return over (juce::Colours::white, 10, panelAt (x, y)); };
        EXPECT_TRUE (isNear (idle.getPixelAt (65, 215), idleFillAt (65, 215)));
        EXPECT_TRUE (isNear (idle.getPixelAt (470, 272), idleFillAt (470, 272)));
        EXPECT_TRUE (isNear (idle.getPixelAt (60, 215), outlineOver (juce::Colour (110, 110, 110), idleFillAt (60, 215)), 5));

        // Drop zone while a file hovers: orange fill and a light orange outline.
        Access::fileDragOver (editor) = true;
        const auto hover = render (editor);
        Access::fileDragOver (editor) = false;

        const auto hoverFillAt = [] (int x, int y) { return over (juce::Colour (255, 125, 0), 70, panelAt (x, y)); };
        EXPECT_TRUE (isNear (hover.getPixelAt (65, 215), hoverFillAt (65, 215)));
        EXPECT_TRUE (isNear (hover.getPixelAt (470, 272), hoverFillAt (470, 272)));
        EXPECT_TRUE (isNear (hover.getPixelAt (60, 215), outlineOver (juce::Colour (255, 175, 70), hoverFillAt (60, 215)), 5));

        // Outside the drop zone nothing changes with the hover.
        EXPECT_EQ (hover.getPixelAt (45, 720), idle.getPixelAt (45, 720));
        EXPECT_EQ (hover.getPixelAt (5, 5), idle.getPixelAt (5, 5));
    }
};

TEST_F (EditorWindowPictureTest, FreshWindowPaintsBackgroundPanelAndDropZone)
{
    VelmarisAudioEditor editor (processor);
    expectFixedPaint (editor);
}

TEST_F (EditorWindowPictureTest, LoadedWindowPaintsTheSameFrame)
{
    loadSketchAndGenerateDragFiles();
    VelmarisAudioEditor editor (processor);
    ASSERT_TRUE (Access::dragButton (editor, OrchestraSection::strings).isEnabled());
    expectFixedPaint (editor);
}

// Writes the README's picture of the window when ENSEMBLIFIER_EDITOR_PICTURE names a .png path:
// a file loaded and its drag files generated through the window's own actions, as a user would.
TEST_F (EditorWindowPictureTest, WritesTheReadmePictureOnRequest)
{
    const auto target = juce::SystemStats::getEnvironmentVariable ("ENSEMBLIFIER_EDITOR_PICTURE", {});
    if (target.isEmpty())
        GTEST_SKIP() << "set ENSEMBLIFIER_EDITOR_PICTURE to an output .png path";

    const auto file = sketchFile();
    ASSERT_TRUE (writeMidiFile (makeSketch(), file));

    VelmarisAudioEditor editor (processor);
    Access::openMidiFile (editor, file);
    Access::handleGenerateDrag (editor);
    ASSERT_TRUE (Access::dragButton (editor, OrchestraSection::strings).isEnabled());

    const auto picture = render (editor);
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (target));
    output.deleteFile();
    juce::FileOutputStream stream (output);
    ASSERT_TRUE (stream.openedOk()) << output.getFullPathName();
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (picture, stream));
}
} // namespace
