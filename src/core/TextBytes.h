// The first bytes of a text file of the show. Editors on other systems often begin a file with a
// UTF-8 byte order mark; every reader of text (definition files, sync files, track notes) skips it
// here, so that no first block, key, sync point or line is lost to it.
#pragma once
#include <cstddef>

// Moves data past a leading UTF-8 byte order mark and shortens size to match; other text is left alone.
void SkipByteOrderMark(const char*& data, size_t& size);
