#include "MidiFileDragButton.h"

namespace
{
// A drag starts only once the mouse has moved further than this from where it was pressed.
constexpr int dragThresholdPixels = 4;
} // namespace

MidiFileDragButton::MidiFileDragButton (const juce::String& buttonName) : juce::TextButton (buttonName) {}

MidiFileDragButton::~MidiFileDragButton() = default;

void MidiFileDragButton::mouseDown (const juce::MouseEvent& event)
{
    dragStarted = false;
    juce::Button::mouseDown (event);
}

void MidiFileDragButton::mouseDrag (const juce::MouseEvent& event)
{
    if (canStartDrag (event))
    {
        // Asked again at each attempt: the drag folder may have changed since the press.
        const auto file = fileProvider();

        if (file.existsAsFile())
        {
            dragStarted = true;
            startExternalDrag (juce::StringArray (file.getFullPathName()));
        }
    }

    juce::Button::mouseDrag (event);
}

void MidiFileDragButton::mouseUp (const juce::MouseEvent& event)
{
    dragStarted = false;
    juce::Button::mouseUp (event);
}

bool MidiFileDragButton::canStartDrag (const juce::MouseEvent& event) const
{
    return ! dragStarted
        && isEnabled()
        && event.getDistanceFromDragStart() > dragThresholdPixels
        && fileProvider != nullptr;
}

void MidiFileDragButton::startExternalDrag (const juce::StringArray& files)
{
    // The receiver may copy the section file but never move it out of the drag folder.
    juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, this);
}
