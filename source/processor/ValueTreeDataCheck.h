#pragma once

#include <juce_core/juce_core.h>

// True when the bytes hold one whole tree in juce::ValueTree's stream form whose counts and sizes
// all fit the data, whose every text (types, property names, string values) is UTF-8 and whose
// trees name each property once, so that juce::ValueTree::readFromData neither runs away, nor
// reads a partial tree, nor builds a string that JUCE's string code cannot handle.
bool isWellFormedValueTreeData (const void* data, size_t size);
