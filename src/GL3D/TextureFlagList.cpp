/*
 * Walks the current value's words two at a time, so separators are never read, and ORs each parsed
 * flag into one mask.
 */
#include "GL3D/TextureFlagList.h"

#include "core/DefFile.h"
#include "OpenGL/Texture.h"

uint32_t ReadTextureFlagList(const CDefFile& parser, char* scratch, size_t scratchSize)
{
    uint32_t flags = 0;
    const int words = parser.CountWords();
    for (int i = 0; i < words; i += 2)
        if (const char* word = parser.GetWord(i, scratch, scratchSize))
            flags |= ParseTextureFlag(word);
    return flags;
}
