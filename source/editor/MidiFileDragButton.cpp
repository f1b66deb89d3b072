#include "MidiFileDragButton.h"

MidiFileDragButton::MidiFileDragButton (const juce::String& buttonName) : juce::TextButton (buttonName) {}

MidiFileDragButton::~MidiFileDragButton() = default;

void MidiFileDragButton::mouseDown (const juce::MouseEvent& event)
{
    dragStarted = false;
    juce::Button::mouseDown (event);
}

void MidiFileDragButton::mouseDrag (const juce::MouseEvent& event)
{
    juce::Button::mouseDrag (event);
}

void MidiFileDragButton::mouseUp (const juce::MouseEvent& event)
{
    dragStarted = false;
    juce::Button::mouseUp (event);
}
