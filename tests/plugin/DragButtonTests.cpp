/*
 * Tests MidiFileDragButton's gesture handling without a desktop. A subclass records the file lists
 * it would pass to startExternalDrag, and synthetic mouse events are fed straight to mouseDown,
 * mouseDrag and mouseUp. Every event reports the same press point as its mouse-down position, so
 * each drag carries its offset from the press. The fixture writes a small section file in scratch
 * space and counts how often fileProvider is asked; the last test wires the button to a real
 * editor and processor.
 */
#include "EditorTestAccess.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using Access = EditorTestAccess;

namespace
{
// Records the drags it would hand to the operating system; no desktop drag can run in a test.
class RecordingDragButton : public MidiFileDragButton
{
public:
    // A visible component of fixed size; the press point (20, 20) lies inside it.
    RecordingDragButton() : MidiFileDragButton ("Drag Strings")
    {
        setBounds (0, 0, 125, 44);
        setVisible (true);
    }

    std::vector<juce::StringArray> drags;

protected:
    // Replaces the hand-off to the operating system, so each started drag is only recorded.
    void startExternalDrag (const juce::StringArray& files) override { drags.push_back (files); }
};

const juce::Point<float> pressPoint { 20.0f, 20.0f };

// Builds an event at the press point plus offset. The mouse-down position is always the press
// point, the left button is held, and the event and press share one time; dragged marks whether
// the mouse moved since the press.
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> offset, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             pressPoint + offset,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             pressPoint,
             now,
             1,
             dragged };
}

class DragButtonTest : public testing::Test
{
protected:
    ScratchFolder scratch;
    // Declared after scratch, so the scratch folder exists before this path is taken from it.
    juce::File sectionFile = scratch.temp().getChildFile ("Strings.mid");
    RecordingDragButton button;
    int providerCalls = 0;

    DragButtonTest()
    {
        sectionFile.replaceWithText ("MThd");
        // The provider reads sectionFile at call time, so a test that reassigns sectionFile
        // changes what the button is offered next.
        button.fileProvider = [this] { ++providerCalls; return sectionFile; };
    }

    void press() { button.mouseDown (mouseEvent (button, {}, false)); }
    void moveBy (float dx, float dy) { button.mouseDrag (mouseEvent (button, { dx, dy }, true)); }
    void release() { button.mouseUp (mouseEvent (button, {}, false)); }

    void expectDragsOfTheSectionFile (size_t count)
    {
        ASSERT_EQ (button.drags.size(), count);

        for (const auto& files : button.drags)
            EXPECT_EQ (files, juce::StringArray (sectionFile.getFullPathName()));
    }
};

struct Movement
{
    float dx, dy;
    bool startsDrag;
};

// The distance is rounded to whole pixels and must then be more than 4.
TEST_F (DragButtonTest, DragStartsOnceTheMouseIsMoreThanFourPixelsAway)
{
    // Examples: (3, 3) is 4.24 and rounds to 4, too short; (4.4, 0) rounds to 4; (4.6, 0) rounds
    // to 5 and starts a drag; (3.6, 3.6) is 5.09 and rounds to 5.
    const Movement movements[] = {
        { 4.0f, 0.0f, false },  { 0.0f, -4.0f, false }, { 3.0f, 3.0f, false },  // 4.24
        { 4.4f, 0.0f, false },  { 1.0f, 1.0f, false },  { 5.0f, 0.0f, true },
        { 0.0f, -5.0f, true },  { 4.6f, 0.0f, true },   { 3.6f, 3.6f, true },   // 5.09
        { 40.0f, 30.0f, true },
    };

    for (const auto& movement : movements)
    {
        // Each movement gets a fresh press and release, so only that movement's result is counted.
        button.drags.clear();
        press();
        moveBy (movement.dx, movement.dy);
        release();

        EXPECT_EQ (button.drags.size(), movement.startsDrag ? 1u : 0u) << movement.dx << ", " << movement.dy;
    }
}

TEST_F (DragButtonTest, OnePressStartsAtMostOneDrag)
{
    // A move of 4 pixels starts nothing and a move of 5 starts the drag, asking the provider once;
    // further moves in the same press start no more drags.
    press();
    moveBy (4.0f, 0.0f);
    expectDragsOfTheSectionFile (0);
    moveBy (5.0f, 0.0f);
    expectDragsOfTheSectionFile (1);
    moveBy (10.0f, 0.0f);
    moveBy (30.0f, 20.0f);
    expectDragsOfTheSectionFile (1);
    EXPECT_EQ (providerCalls, 1);

    // A new press may start a new drag.
    release();
    press();
    moveBy (0.0f, 6.0f);
    expectDragsOfTheSectionFile (2);
}

// A press that never reaches the threshold ends its drag attempts; the next press starts afresh.
TEST_F (DragButtonTest, PressingAgainClearsAnUnreleasedDrag)
{
    // The second press comes without a release in between, yet starts its own drag at the same
    // distance.
    press();
    moveBy (8.0f, 0.0f);
    press();
    moveBy (8.0f, 0.0f);
    expectDragsOfTheSectionFile (2);
}

TEST_F (DragButtonTest, ClickWithoutMovingStartsNothing)
{
    press();
    release();
    expectDragsOfTheSectionFile (0);
    EXPECT_EQ (providerCalls, 0);
}

struct Blocker
{
    const char* name;
    std::function<void (juce::Component& parent)> apply;
};

TEST_F (DragButtonTest, NothingStartsWithoutAnEnabledButtonAndAnExistingFile)
{
    // Each blocker changes one precondition: the button's enabled state, its parent's, the
    // provider, or the file it returns (a path that does not exist, a folder, or an empty File).
    const Blocker blockers[] = {
        { "disabled button", [this] (juce::Component&) { button.setEnabled (false); } },
        { "disabled parent", [] (juce::Component& parent) { parent.setEnabled (false); } },
        { "no provider", [this] (juce::Component&) { button.fileProvider = nullptr; } },
        { "missing file", [this] (juce::Component&) { sectionFile = scratch.temp().getChildFile ("Gone.mid"); } },
        { "folder", [this] (juce::Component&) { sectionFile = scratch.temp(); } },
        { "no drag folder", [this] (juce::Component&) { sectionFile = juce::File(); } },
    };

    // Kept so that each iteration can undo its blocker; the local parent loses the button before
    // it goes out of scope.
    const auto savedFile = sectionFile;
    const auto savedProvider = button.fileProvider;

    for (const auto& blocker : blockers)
    {
        juce::Component parent;
        parent.setVisible (true);
        parent.addAndMakeVisible (button);

        // The blocker runs after the button is inside its parent, so disabling the parent reaches
        // the button.
        blocker.apply (parent);
        press();
        moveBy (10.0f, 0.0f);
        release();
        EXPECT_TRUE (button.drags.empty()) << blocker.name;

        parent.removeChildComponent (&button);
        button.setEnabled (true);
        button.fileProvider = savedProvider;
        sectionFile = savedFile;
    }

    // The same button, unblocked, does start a drag.
    press();
    moveBy (10.0f, 0.0f);
    expectDragsOfTheSectionFile (1);
}

// A failed attempt tries again at each movement of the same press, asking for the file anew.
TEST_F (DragButtonTest, MissingFileIsLookedForAgainAtEachMovement)
{
    // Every movement here is past the threshold, so only the missing file stops the first two; the
    // provider count of 3 shows it was asked at each move.
    ASSERT_TRUE (sectionFile.deleteFile());

    press();
    moveBy (6.0f, 0.0f);
    moveBy (7.0f, 0.0f);
    expectDragsOfTheSectionFile (0);

    sectionFile.replaceWithText ("MThd");
    moveBy (8.0f, 0.0f);
    expectDragsOfTheSectionFile (1);
    EXPECT_EQ (providerCalls, 3);
}

// The button still behaves as a button: its own press and release handling always runs.
TEST_F (DragButtonTest, ButtonHandlersStillRun)
{
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    press();
    EXPECT_TRUE (button.isDown());
    release();
    EXPECT_FALSE (button.isDown());

    press();
    moveBy (8.0f, 0.0f);
    expectDragsOfTheSectionFile (1);
    EXPECT_FALSE (button.isDown()) << "the base handler saw the pointer off the button";
    release();
    // Only the first, unmoved press and release count as a click; the dragged press leaves the
    // button no longer down, so its release adds none.
    EXPECT_EQ (clicks, 1);

    // Also when the movement starts no drag.
    press();
    moveBy (2.0f, 0.0f);
    expectDragsOfTheSectionFile (1);
    EXPECT_FALSE (button.isDown()) << "the base handler saw the pointer off the button";
    release();
}

// The release ends the press: movement reported after it may start a drag again.
TEST_F (DragButtonTest, ReleaseClearsTheStartedDrag)
{
    // Movement reported after the release is expected to count as a new attempt and start a second
    // drag.
    press();
    moveBy (8.0f, 0.0f);
    release();
    moveBy (8.0f, 0.0f);
    expectDragsOfTheSectionFile (2);
}

//==============================================================================
// With the editor: the button offers its section's file from the processor's drag folder.

TEST (DragButtonWithEditor, OffersTheProcessorsCurrentSectionFile)
{
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    VelmarisAudioEditor editor (processor);
    RecordingDragButton button;
    // Access::setUpDragButton ties the button to the editor for the woodwinds section, so the
    // recorded files come from the processor rather than the fixture.
    Access::setUpDragButton (editor, button, OrchestraSection::woodwinds);

    juce::String message;
    ASSERT_TRUE (processor.loadMidiFile (writeMidiFixture (scratch.files().getChildFile ("a.mid")), message));
    // Drag files exist only after generation; the check below expects the offered path to lie
    // inside the scratch temporary area.
    ASSERT_TRUE (processor.generateDragFiles (message)) << message;

    const auto press = mouseEvent (button, {}, false);
    button.mouseDown (press);
    button.mouseDrag (mouseEvent (button, { 9.0f, 0.0f }, true));
    button.mouseUp (press);

    ASSERT_EQ (button.drags.size(), 1u);
    EXPECT_EQ (button.drags[0], juce::StringArray (processor.getDragFileForSection (OrchestraSection::woodwinds).getFullPathName()));
    EXPECT_TRUE (button.drags[0][0].startsWith (scratch.temp().getFullPathName()));

    // A failed load removes the drag folder: the still enabled button then offers nothing.
    EXPECT_FALSE (processor.loadMidiFile (scratch.files().getChildFile ("missing.mid"), message));
    // The same events again; after the failed load the drag count must stay at one.
    button.mouseDown (press);
    button.mouseDrag (mouseEvent (button, { 9.0f, 0.0f }, true));
    button.mouseUp (press);
    EXPECT_EQ (button.drags.size(), 1u);
}
} // namespace
