#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A text button that hands its section's MIDI file to the operating system as an
// external copy drag once the mouse has moved far enough during one press.
class MidiFileDragButton : public juce::TextButton
{
public:
    explicit MidiFileDragButton (const juce::String& buttonName);
    ~MidiFileDragButton() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    std::function<juce::File()> fileProvider;

protected:
    // Hands the files to the operating system; tests replace it, as no desktop drag can run there.
    virtual void startExternalDrag (const juce::StringArray& files);

private:
    bool canStartDrag (const juce::MouseEvent& event) const;

    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiFileDragButton)
};
