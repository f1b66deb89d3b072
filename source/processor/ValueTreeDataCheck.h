#pragma once

#include <juce_core/juce_core.h>

// True when the bytes hold one whole tree in juce::ValueTree's stream form whose counts and sizes
// all fit the data, so that juce::ValueTree::readFromData neither runs away nor reads a partial tree.
bool isWellFormedValueTreeData (const void* data, size_t size);
