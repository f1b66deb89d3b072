/*
 * Checks the editor window built over a real VelmarisAudioProcessor. The tests cover its fixed
 * size and child bounds, child order and visibility, label and button looks, the style menu and
 * section switches mirroring processor state, and the wiring of each button to its action. Each
 * test builds a fresh editor over the fixture's processor and reaches private children through
 * EditorTestAccess. Tests that need a loaded state call loadSketch and generateDragFiles on the
 * processor before the editor is built. Several tests show that building or destroying the editor
 * reads processor state without writing any back.
 */
#include "EditorTestAccess.h"
#include "EditorWindowTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

using Access = EditorTestAccess;
using namespace editor_test;

namespace
{
class EditorWindowTest : public testing::Test
{
protected:
    // Declared before the processor, so by C++ member order the processor is destroyed before the
    // scratch folder.
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;

    juce::File sketchFile() const { return scratch.files().getChildFile ("Theme.mid"); }

    // An ASSERT failing inside this void helper returns only from the helper; the calling test
    // body carries on and records the failure.
    void loadSketchAndGenerateDragFiles()
    {
        ASSERT_TRUE (loadSketch (processor, sketchFile()));
        ASSERT_TRUE (generateDragFiles (processor));
    }

    // Asks the processor for the section's drag file path and checks that the file is on disk.
    bool dragFileExists (int section) const { return processor.getDragFileForSection (section).existsAsFile(); }
};

// The size is fixed at 940 by 800, the same size the picture test renders at.
TEST_F (EditorWindowTest, HasFixedSizeAndIsNotResizable)
{
    VelmarisAudioEditor editor (processor);
    EXPECT_EQ (editor.getWidth(), 940);
    EXPECT_EQ (editor.getHeight(), 800);
    EXPECT_FALSE (editor.isResizable());
}

// The bounds of every child are fixed in the editor's coordinates; the table lists each child with
// its expected rectangle.
TEST_F (EditorWindowTest, ChildrenHaveTheirFixedBoundsAtEverySize)
{
    VelmarisAudioEditor e (processor);

    const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> layout {
        { &Access::titleLabel (e), { 40, 25, 450, 44 } },
        { &Access::subtitleLabel (e), { 40, 70, 450, 28 } },
        { &Access::dropLabel (e), { 80, 160, 780, 35 } },
        { &Access::fileNameLabel (e), { 80, 200, 780, 30 } },
        { &Access::summaryLabel (e), { 70, 238, 800, 28 } },
        { &Access::styleLabel (e), { 60, 310, 80, 32 } },
        { &Access::styleBox (e), { 135, 307, 230, 38 } },
        { &Access::sectionsLabel (e), { 60, 365, 200, 28 } },
        { &Access::sectionToggle (e, 0), { 60, 400, 120, 30 } },
        { &Access::sectionToggle (e, 1), { 185, 400, 110, 30 } },
        { &Access::sectionToggle (e, 2), { 300, 400, 140, 30 } },
        { &Access::sectionToggle (e, 3), { 445, 400, 100, 30 } },
        { &Access::sectionToggle (e, 4), { 550, 400, 135, 30 } },
        { &Access::sectionToggle (e, 5), { 690, 400, 100, 30 } },
        { &Access::loadButton (e), { 60, 455, 145, 48 } },
        { &Access::previewButton (e), { 215, 455, 145, 48 } },
        { &Access::generateDragButton (e), { 370, 455, 210, 48 } },
        { &Access::exportFullButton (e), { 590, 455, 155, 48 } },
        { &Access::exportSeparateButton (e), { 755, 455, 125, 48 } },
        { &Access::dragHintLabel (e), { 60, 530, 820, 28 } },
        { &Access::dragButton (e, 0), { 60, 570, 125, 44 } },
        { &Access::dragButton (e, 1), { 195, 570, 115, 44 } },
        { &Access::dragButton (e, 2), { 320, 570, 145, 44 } },
        { &Access::dragButton (e, 3), { 475, 570, 110, 44 } },
        { &Access::dragButton (e, 4), { 595, 570, 150, 44 } },
        { &Access::dragButton (e, 5), { 755, 570, 125, 44 } },
        { &Access::statusLabel (e), { 60, 650, 820, 55 } },
    };

    // The label passed in names the moment being checked, so a failure tells construction apart
    // from the forced resize.
    const auto expectLayout = [&] (const char* when)
    {
        for (size_t i = 0; i < layout.size(); ++i)
            EXPECT_EQ (layout[i].first->getBounds(), layout[i].second) << when << ", layout row " << i;
    };

    expectLayout ("after construction");

    // The layout does not follow the window: a host forcing another size changes no child.
    e.setBounds (0, 0, 500, 300);
    // After the window is set to 500 by 300, every child keeps its original rectangle.
    expectLayout ("after a forced resize");
}

// Child order in the component list is paint order, back to front. The list below is built in the
// order the editor adds its children.
TEST_F (EditorWindowTest, AddsChildrenBackToFrontInConstructionOrder)
{
    VelmarisAudioEditor e (processor);

    std::vector<juce::Component*> expected {
        &Access::titleLabel (e),    &Access::subtitleLabel (e), &Access::dropLabel (e),     &Access::fileNameLabel (e),
        &Access::summaryLabel (e),  &Access::styleLabel (e),    &Access::styleBox (e),      &Access::sectionsLabel (e),
        &Access::dragHintLabel (e),
    };
    for (auto& toggle : Access::sectionToggles (e))
        expected.push_back (&toggle);
    for (auto* button : { &Access::loadButton (e), &Access::previewButton (e), &Access::generateDragButton (e),
                          &Access::exportFullButton (e), &Access::exportSeparateButton (e) })
        expected.push_back (button);
    for (auto& button : Access::dragButtons (e))
        expected.push_back (&button);
    expected.push_back (&Access::statusLabel (e));

    const auto& children = e.getChildren();
    // Checked as an ASSERT so that the loop below never indexes past the end of a shorter child
    // list.
    ASSERT_EQ ((size_t) children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (children[(int) i], expected[i]) << "child " << i;
        EXPECT_TRUE (expected[i]->isVisible()) << "child " << i;
    }
}

// A function pointer to an Access accessor, so the table can name each label before any editor
// exists.
struct LabelLook
{
    juce::Label& (*label) (VelmarisAudioEditor&);
    juce::String text;
    float fontHeight;
    bool bold;
    std::optional<juce::Colour> colour; // empty: the look-and-feel's colour, not set on the label
    juce::Justification justification;
};

TEST_F (EditorWindowTest, LabelsShowTheirTextsFontsColoursAndJustification)
{
    const auto centredLeft = juce::Justification (juce::Justification::centredLeft);
    const auto centred = juce::Justification (juce::Justification::centred);

    // Fonts are compared by height and boldness only; the table's colours are compared exactly.
    const std::vector<LabelLook> looks {
        { Access::titleLabel, "VELMARISAUDIO", 34.0f, true, juce::Colour (255, 145, 25), centredLeft },
        { Access::subtitleLabel, "Professional Local MIDI Ensemblifier", 18.0f, false, juce::Colours::lightgrey,
          centredLeft },
        { Access::dropLabel, "DROP MIDI HERE", 22.0f, true, juce::Colour (255, 170, 65), centred },
        { Access::fileNameLabel, "No MIDI file loaded", 15.0f, false, juce::Colours::white, centred },
        { Access::summaryLabel, dashSummary, 15.0f, false, juce::Colours::lightgrey, centred },
        { Access::styleLabel, "Style", 15.0f, false, juce::Colours::lightgrey, centredLeft },
        { Access::sectionsLabel, "Orchestral sections", 15.0f, false, juce::Colours::lightgrey, centredLeft },
        { Access::dragHintLabel, "Generate, then drag each MIDI section directly onto Logic tracks", 15.0f, false,
          juce::Colour (255, 190, 110), centredLeft },
        { Access::statusLabel, "Load or drop a MIDI file to begin.", 15.0f, false, std::nullopt, centred },
    };

    VelmarisAudioEditor editor (processor);

    for (const auto& look : looks)
    {
        auto& label = look.label (editor);
        SCOPED_TRACE (look.text);
        EXPECT_EQ (label.getText(), look.text);
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), look.fontHeight);
        EXPECT_EQ (label.getFont().isBold(), look.bold);
        EXPECT_EQ (label.getJustificationType(), look.justification);
        // Also catches a label whose colour was set when it should come from the look-and-feel, as
        // with the status label.
        EXPECT_EQ (label.isColourSpecified (juce::Label::textColourId), look.colour.has_value());
        if (look.colour.has_value())
        {
            EXPECT_EQ (label.findColour (juce::Label::textColourId), *look.colour);
        }
        // No label paints its own background.
        EXPECT_TRUE (label.findColour (juce::Label::backgroundColourId).isTransparent());
    }

    // The placeholder's dashes are em dashes (U+2014), one after each field name.
    const auto summary = Access::summaryLabel (editor).getText();
    // 58 characters, with the first em dash at index 7. Removing the dashes leaves 53, so the
    // placeholder holds five of them.
    EXPECT_EQ (summary.length(), 58);
    EXPECT_EQ (summary.indexOfChar ((juce::juce_wchar) 0x2014), 7);
    EXPECT_EQ (summary.removeCharacters (juce::String::charToString ((juce::juce_wchar) 0x2014)).length(), 53);
}

TEST_F (EditorWindowTest, ButtonsShowTheirCaptionsAndColours)
{
    VelmarisAudioEditor e (processor);

    const std::vector<std::tuple<juce::Button*, juce::String, juce::Colour>> buttons {
        { &Access::loadButton (e), "Load MIDI", juce::Colour (70, 70, 70) },
        { &Access::previewButton (e), "Preview", juce::Colour (120, 80, 15) },
        { &Access::generateDragButton (e), "Generate Drag MIDI", juce::Colour (255, 110, 0) },
        { &Access::exportFullButton (e), "Export Full MIDI", juce::Colour (165, 75, 0) },
        { &Access::exportSeparateButton (e), "Export Separate Tracks", juce::Colour (120, 60, 0) },
        { &Access::dragButton (e, 0), "Drag Strings", juce::Colour (45, 45, 45) },
        { &Access::dragButton (e, 1), "Drag Brass", juce::Colour (45, 45, 45) },
        { &Access::dragButton (e, 2), "Drag Woodwinds", juce::Colour (45, 45, 45) },
        { &Access::dragButton (e, 3), "Drag Choir", juce::Colour (45, 45, 45) },
        { &Access::dragButton (e, 4), "Drag Percussion", juce::Colour (45, 45, 45) },
        { &Access::dragButton (e, 5), "Drag Synth", juce::Colour (45, 45, 45) },
    };

    // The drag buttons are MidiFileDragButtons, held here as Button pointers, so one loop checks
    // them with the text buttons.
    for (const auto& [button, caption, colour] : buttons)
    {
        EXPECT_EQ (button->getButtonText(), caption);
        EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId), colour) << caption;
    }

    // The captions follow the section order, the same order as the drag button captions above.
    const juce::StringArray captions { "Strings", "Brass", "Woodwinds", "Choir", "Percussion", "Synth" };
    for (int section = 0; section < OrchestraSection::count; ++section)
    {
        auto& toggle = Access::sectionToggle (e, section);
        EXPECT_EQ (toggle.getButtonText(), captions[section]);
        EXPECT_EQ (toggle.findColour (juce::ToggleButton::textColourId), juce::Colours::white);
    }
}

TEST_F (EditorWindowTest, StyleMenuSelectsTheProcessorsStyleWithoutCallingBack)
{
    const juce::StringArray items { "Cinematic", "Trailer", "Epic", "Horror", "Hybrid", "Classical" };

    for (int style : { 0, 1, 2, 3, 4, 5, 9, -1 })
    {
        SCOPED_TRACE (style);
        processor.style = style;
        VelmarisAudioEditor editor (processor);
        auto& box = Access::styleBox (editor);

        ASSERT_EQ (box.getNumItems(), 6);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ (box.getItemText (i), items[i]);
            // Item IDs run one above their index because a ComboBox reserves ID 0 for no
            // selection.
            EXPECT_EQ (box.getItemId (i), i + 1);
        }

        const bool inMenu = style >= 0 && style <= 5;
        // For example, style 2 selects ID 3 and shows "Epic"; style 9 gives ID 0 and empty text.
        EXPECT_EQ (box.getSelectedId(), inMenu ? style + 1 : 0);
        EXPECT_EQ (box.getText(), inMenu ? items[style] : juce::String());
        EXPECT_EQ (processor.style, style);
    }
}

TEST_F (EditorWindowTest, SwitchesShowTheProcessorsSections)
{
    {
        // Its own scope, so this editor is destroyed before the processor's sections change.
        VelmarisAudioEditor editor (processor);
        for (int section = 0; section < OrchestraSection::count; ++section)
            EXPECT_TRUE (Access::sectionToggle (editor, section).getToggleState()) << section;
    }

    processor.setSectionEnabled (OrchestraSection::brass, false);
    processor.setSectionEnabled (OrchestraSection::percussion, false);

    VelmarisAudioEditor editor (processor);
    // Indexes 1 and 4 are brass and percussion, the two sections switched off above.
    const bool expected[] = { true, false, true, true, false, true };
    for (int section = 0; section < OrchestraSection::count; ++section)
    {
        EXPECT_EQ (Access::sectionToggle (editor, section).getToggleState(), expected[section]) << section;
        // Also checks that building the editor did not switch any section back on.
        EXPECT_EQ (processor.isSectionEnabled (section), expected[section]) << section;
    }
}

// With the file already loaded in the processor, a new editor shows its name and summary, but the
// status line keeps its starting text.
TEST_F (EditorWindowTest, LoadedFileIsShownWhileTheStatusLineStillInvitesALoad)
{
    ASSERT_TRUE (loadSketch (processor, sketchFile()));

    VelmarisAudioEditor editor (processor);
    EXPECT_EQ (Access::fileNameLabel (editor).getText(), "Theme.mid");
    EXPECT_TRUE (Access::summaryLabel (editor).getText().startsWith ("Tempo: 120.0 BPM    Key: C major    Tracks: 2"))
        << Access::summaryLabel (editor).getText();
    EXPECT_EQ (Access::statusLabel (editor).getText(), "Load or drop a MIDI file to begin.");
    EXPECT_EQ (Access::previewButton (editor).getButtonText(), "Preview");
}

// Every state-changing processor operation (load, style, section switch) deletes the drag
// folder and stops the preview, so both surviving shows that opening and closing the window
// called none of them.
TEST_F (EditorWindowTest, OpeningAndClosingTheWindowChangesNothingInTheProcessor)
{
    processor.setStyle (ArrangementStyle::horror);
    processor.setSectionEnabled (OrchestraSection::choir, false);
    loadSketchAndGenerateDragFiles();

    juce::String message;
    ASSERT_TRUE (processor.preparePreview (message)) << message;
    processor.startPreview();

    // A copy, compared after the editor is destroyed to show the load was left untouched.
    const auto loaded = processor.loadedMidiFile;
    {
        // This scope ends the editor's life before the processor checks below.
        VelmarisAudioEditor editor (processor);

        // The caption stays "Preview" even though the preview is playing, so the editor does not
        // read the playing state into the button.
        EXPECT_EQ (Access::previewButton (editor).getButtonText(), "Preview");
        EXPECT_TRUE (processor.previewPlaying.load());
        // Choir (index 3) is switched off, so only its drag button is disabled.
        const bool enabled[] = { true, true, true, false, true, true };
        for (int section = 0; section < OrchestraSection::count; ++section)
            EXPECT_EQ (Access::dragButton (editor, section).isEnabled(), enabled[section]) << section;
    }

    EXPECT_TRUE (processor.previewPlaying.load());
    EXPECT_EQ (processor.style, ArrangementStyle::horror);
    EXPECT_EQ (processor.loadedMidiFile, loaded);
    EXPECT_FALSE (processor.isSectionEnabled (OrchestraSection::choir));
    for (int section : { 0, 1, 2, 4, 5 })
        EXPECT_TRUE (dragFileExists (section)) << section;

    // Stops the playback this test started, so none is running when the fixture is torn down.
    processor.stopPreview();
}

// Each switch's click reaches the processor for its own section only.
TEST_F (EditorWindowTest, EachSwitchIsWiredToItsOwnSection)
{
    // The loop turns the switches off one at a time and checks all six sections after each. After
    // switch 2, sections 0 to 2 are off and 3 to 5 stay on.
    VelmarisAudioEditor editor (processor);

    for (int section = 0; section < OrchestraSection::count; ++section)
    {
        auto& toggle = Access::sectionToggle (editor, section);
        // Set without notification, so only the explicit onClick call below can reach the
        // processor.
        toggle.setToggleState (false, juce::dontSendNotification);
        // Asserted first because calling an empty std::function throws.
        ASSERT_TRUE (static_cast<bool> (toggle.onClick));
        toggle.onClick();

        for (int other = 0; other < OrchestraSection::count; ++other)
            EXPECT_EQ (processor.isSectionEnabled (other), other > section) << "after switch " << section;
    }
}

// Preview and Generate act on the processor in ways no other button does, so a swapped
// wiring shows; the export buttons with nothing loaded must answer without a dialog.
TEST_F (EditorWindowTest, ActionButtonsAreWiredToTheirActions)
{
    VelmarisAudioEditor editor (processor);
    EXPECT_TRUE (static_cast<bool> (Access::loadButton (editor).onClick));

    for (auto* button : { &Access::exportFullButton (editor), &Access::exportSeparateButton (editor) })
    {
        // Cleared so that the message checked below can only come from this click.
        Access::statusLabel (editor).setText ({}, juce::dontSendNotification);
        ASSERT_TRUE (static_cast<bool> (button->onClick));
        button->onClick();
        EXPECT_EQ (Access::statusLabel (editor).getText(), "Load a MIDI file first.") << button->getButtonText();
        // A null chooser shows that neither export opened a dialog.
        EXPECT_EQ (Access::fileChooser (editor), nullptr);
    }

    // Loaded only after the export checks, which needed an empty processor.
    ASSERT_TRUE (loadSketch (processor, sketchFile()));

    // Generate writes the drag files but leaves the preview stopped, which tells it apart from
    // Preview.
    Access::generateDragButton (editor).onClick();
    EXPECT_TRUE (dragFileExists (OrchestraSection::strings));
    EXPECT_FALSE (processor.previewPlaying.load());

    Access::previewButton (editor).onClick();
    EXPECT_TRUE (processor.previewPlaying.load());
    EXPECT_EQ (Access::previewButton (editor).getButtonText(), "Stop Preview");
    // Stops the preview started through the button so none outlives the test.
    processor.stopPreview();
}
} // namespace
