#pragma once
// The texture flag lists of material passes and lights: a definition value naming flags at word
// positions 0, 2, 4 ... with separators nobody looks at between them (texFlags TEX_MIPMAPS | TEX_CLAMP).
// Relies on the definition reader's word access and the texture manager's flag names.

#include <cstddef>
#include <cstdint>

class CDefFile;

// The OR of the flags named in the current key's value; unknown names add nothing. scratch holds
// each word in turn.
uint32_t ReadTextureFlagList(const CDefFile& parser, char* scratch, size_t scratchSize);
