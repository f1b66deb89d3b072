#include "PluginEditor.h"

void VelmarisAudioEditor::updateSummary() {}
void VelmarisAudioEditor::refreshDragButtons() {}
