/*
 * Builds the plug-in window: the constructor sets up every label, the style menu, the six section
 * toggles, the action buttons and one drag button per section, and wires each click to a handler
 * on the editor. It then takes the style and section switches from the processor, fills the
 * summary and drag buttons, and starts a timer that lets timerCallback follow the preview's state.
 * The layout is absolute: resized and paint place everything at fixed pixel positions within the
 * fixed 940 by 800 window, and paint also shows whether a file drag is over the window.
 */
#include "PluginEditor.h"

#include "EditorTexts.h"

namespace
{
constexpr int windowWidth = 940;
constexpr int windowHeight = 800;
constexpr int previewCheckIntervalMs = 250;

// JUCE 8 builds fonts from FontOptions; JUCE 7 has only the height/style constructor.
juce::Font makeFont (float height, int styleFlags)
{
#if JUCE_MAJOR_VERSION >= 8
    // Under JUCE 8 the height and style go through FontOptions; under JUCE 7 they go straight to
    // the Font constructor.
    return juce::Font (juce::FontOptions (height, styleFlags));
#else
    return juce::Font (height, styleFlags);
#endif
}

// The array index is the style number, and its order sets the menu's item ids.
constexpr std::array<const char*, 6> styleNames { "Cinematic", "Trailer", "Epic", "Horror", "Hybrid", "Classical" };

// Item ids are style + 1. A restored style outside the menu selects no item; mapping it to
// id 0 instead of style + 1 shows the same empty menu and cannot overflow for INT_MAX.
int styleItemId (int style)
{
    // For example, style 2 gives id 3, while 6 and -1 both give 0.
    return juce::isPositiveAndBelow (style, (int) styleNames.size()) ? style + 1 : 0;
}

// One rectangle per section as x, y, width, height, all on one row at y 400, indexed like the
// sections.
const std::array<juce::Rectangle<int>, OrchestraSection::count> sectionToggleBounds { {
    { 60, 400, 120, 30 },
    { 185, 400, 110, 30 },
    { 300, 400, 140, 30 },
    { 445, 400, 100, 30 },
    { 550, 400, 135, 30 },
    { 690, 400, 100, 30 },
} };

// The drag buttons form a second row at y 570, one per section in the same order as the toggles.
const std::array<juce::Rectangle<int>, OrchestraSection::count> dragButtonBounds { {
    { 60, 570, 125, 44 },
    { 195, 570, 115, 44 },
    { 320, 570, 145, 44 },
    { 475, 570, 110, 44 },
    { 595, 570, 150, 44 },
    { 755, 570, 125, 44 },
} };
} // namespace

VelmarisAudioEditor::VelmarisAudioEditor (VelmarisAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit), processorRef (processorToEdit)
{
    setSize (windowWidth, windowHeight);

    titleLabel.setText ("VELMARISAUDIO", juce::dontSendNotification);
    titleLabel.setFont (makeFont (34.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (255, 145, 25));
    addAndMakeVisible (titleLabel);

    subtitleLabel.setText ("Professional Local MIDI Ensemblifier", juce::dontSendNotification);
    subtitleLabel.setFont (makeFont (18.0f, juce::Font::plain));
    subtitleLabel.setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    addAndMakeVisible (subtitleLabel);

    dropLabel.setText ("DROP MIDI HERE", juce::dontSendNotification);
    dropLabel.setJustificationType (juce::Justification::centred);
    dropLabel.setFont (makeFont (22.0f, juce::Font::bold));
    dropLabel.setColour (juce::Label::textColourId, juce::Colour (255, 170, 65));
    addAndMakeVisible (dropLabel);

    fileNameLabel.setText (EditorTexts::noMidiFile, juce::dontSendNotification);
    fileNameLabel.setJustificationType (juce::Justification::centred);
    fileNameLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (fileNameLabel);

    summaryLabel.setText (EditorTexts::noSummary(), juce::dontSendNotification);
    summaryLabel.setJustificationType (juce::Justification::centred);
    summaryLabel.setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    addAndMakeVisible (summaryLabel);

    styleLabel.setText ("Style", juce::dontSendNotification);
    styleLabel.setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    addAndMakeVisible (styleLabel);

    for (size_t i = 0; i < styleNames.size(); ++i)
        styleBox.addItem (styleNames[i], (int) i + 1);
    // Sent without notification, and before the listener is added, so building the menu never
    // calls comboBoxChanged and never writes the style back to the processor.
    styleBox.setSelectedId (styleItemId (processorRef.style), juce::dontSendNotification);
    styleBox.addListener (this);
    addAndMakeVisible (styleBox);

    sectionsLabel.setText ("Orchestral sections", juce::dontSendNotification);
    sectionsLabel.setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    addAndMakeVisible (sectionsLabel);

    dragHintLabel.setText ("Generate, then drag each MIDI section directly onto Logic tracks",
                           juce::dontSendNotification);
    dragHintLabel.setColour (juce::Label::textColourId, juce::Colour (255, 190, 110));
    addAndMakeVisible (dragHintLabel);

    for (auto& toggle : sectionToggles)
    {
        toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
        addAndMakeVisible (toggle);
    }

    for (int section = 0; section < OrchestraSection::count; ++section)
        sectionToggles[(size_t) section].onClick = [this, section] { handleSectionToggle (section); };
    loadButton.onClick = [this] { chooseMidiFile(); };
    previewButton.onClick = [this] { togglePreview(); };
    generateDragButton.onClick = [this] { handleGenerateDrag(); };
    exportFullButton.onClick = [this] { chooseFullExportFile(); };
    exportSeparateButton.onClick = [this] { chooseSeparateExportFolder(); };

    loadButton.setColour (juce::TextButton::buttonColourId, juce::Colour (70, 70, 70));
    previewButton.setColour (juce::TextButton::buttonColourId, juce::Colour (120, 80, 15));
    generateDragButton.setColour (juce::TextButton::buttonColourId, juce::Colour (255, 110, 0));
    exportFullButton.setColour (juce::TextButton::buttonColourId, juce::Colour (165, 75, 0));
    exportSeparateButton.setColour (juce::TextButton::buttonColourId, juce::Colour (120, 60, 0));

    addAndMakeVisible (loadButton);
    addAndMakeVisible (previewButton);
    addAndMakeVisible (generateDragButton);
    addAndMakeVisible (exportFullButton);
    addAndMakeVisible (exportSeparateButton);

    for (int section = 0; section < OrchestraSection::count; ++section)
        setUpDragButton (dragButtons[(size_t) section], section);

    statusLabel.setText ("Load or drop a MIDI file to begin.", juce::dontSendNotification);
    statusLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (statusLabel);

    // Set without notification so that syncing with the processor fires no onClick and never calls
    // setSectionEnabled back.
    for (int section = 0; section < OrchestraSection::count; ++section)
        sectionToggles[(size_t) section].setToggleState (processorRef.isSectionEnabled (section),
                                                         juce::dontSendNotification);

    // These fill the summary and drag buttons from whatever the processor already holds, as when
    // the window is reopened after a file was loaded.
    updateSummary();
    refreshDragButtons();

    // Every 250 ms timerCallback checks whether the preview still plays.
    startTimer (previewCheckIntervalMs);
}

VelmarisAudioEditor::~VelmarisAudioEditor()
{
    // The timer is stopped first so timerCallback cannot run while the members are being
    // destroyed.
    stopTimer();
    styleBox.removeListener (this);
}

void VelmarisAudioEditor::paint (juce::Graphics& g)
{
    // The gradient runs from near black at the top-left corner to dark orange at the bottom-right
    // corner.
    g.setGradientFill (juce::ColourGradient (juce::Colour (4, 4, 4), 0.0f, 0.0f,
                                             juce::Colour (48, 18, 0), (float) getWidth(), (float) getHeight(),
                                             false));
    g.fillAll();

    // For the 940 by 800 window this is 34 pixels in from each edge with another 110 off the top,
    // giving x 34, y 144, width 872, height 622.
    const auto panel = getLocalBounds().reduced (34).withTrimmedTop (110).toFloat();
    g.setColour (juce::Colour (12, 12, 12).withAlpha ((juce::uint8) 235));
    g.fillRoundedRectangle (panel, 20.0f);
    g.setColour (juce::Colour (255, 130, 0));
    g.drawRoundedRectangle (panel, 20.0f, 1.5f);

    // Fixed coordinates inside the panel, behind the drop label, file name and summary that
    // resized places there.
    const juce::Rectangle<float> dropZone (60.0f, 150.0f, 820.0f, 130.0f);
    // fileDragOver is set when a file drag enters and cleared when it leaves or drops, so the zone
    // lights up only while a file hovers.
    if (fileDragOver)
    {
        g.setColour (juce::Colour (255, 125, 0).withAlpha ((juce::uint8) 70));
        g.fillRoundedRectangle (dropZone, 14.0f);
        g.setColour (juce::Colour (255, 175, 70));
    }
    else
    {
        g.setColour (juce::Colour (255, 255, 255).withAlpha ((juce::uint8) 10));
        g.fillRoundedRectangle (dropZone, 14.0f);
        g.setColour (juce::Colour (110, 110, 110));
    }
    g.drawRoundedRectangle (dropZone, 14.0f, 1.5f);
}

void VelmarisAudioEditor::resized()
{
    // Every position is absolute and ignores the window's actual size, which the constructor fixes
    // at 940 by 800.
    titleLabel.setBounds (40, 25, 450, 44);
    subtitleLabel.setBounds (40, 70, 450, 28);
    dropLabel.setBounds (80, 160, 780, 35);
    fileNameLabel.setBounds (80, 200, 780, 30);
    summaryLabel.setBounds (70, 238, 800, 28);
    styleLabel.setBounds (60, 310, 80, 32);
    styleBox.setBounds (135, 307, 230, 38);
    sectionsLabel.setBounds (60, 365, 200, 28);

    // The toggles and drag buttons take their bounds from the tables above, matched by section
    // index.
    for (size_t section = 0; section < sectionToggles.size(); ++section)
        sectionToggles[section].setBounds (sectionToggleBounds[section]);

    loadButton.setBounds (60, 455, 145, 48);
    previewButton.setBounds (215, 455, 145, 48);
    generateDragButton.setBounds (370, 455, 210, 48);
    exportFullButton.setBounds (590, 455, 155, 48);
    exportSeparateButton.setBounds (755, 455, 125, 48);

    dragHintLabel.setBounds (60, 530, 820, 28);

    for (size_t section = 0; section < dragButtons.size(); ++section)
        dragButtons[section].setBounds (dragButtonBounds[section]);

    statusLabel.setBounds (60, 650, 820, 55);
}
