// The .fxb bank layout that the VST3 wrapper writes in front of the state when it may
// replace a VST2 version (documented file format; all integers are stored big-endian).
// The wrapper includes this file inside its own namespace, so it declares plain types only.
#pragma once

struct fxBank
{
    int chunkMagic;   // "CcnK"
    int byteSize;     // bytes that follow this field
    int fxMagic;      // "FBCh": an opaque chunk follows
    int version;
    int fxID;         // the plug-in's unique identifier
    int fxVersion;
    int numPrograms;
    char future[128];

    union
    {
        struct
        {
            int size;      // bytes in the chunk
            char chunk[8]; // the chunk begins here, at byte 160
        } data;
    } content;
};
