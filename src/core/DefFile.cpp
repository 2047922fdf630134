#include "core/DefFile.h"

#include "core/TextBytes.h"
#include "core/VFS.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <system_error>

namespace
{
// Zero bytes after the text keep the line after a final CR (which starts two bytes on) readable.
constexpr size_t PADDING = 10;
// Keeps the line count, at most one more than the size, within 32 bits.
constexpr size_t LARGEST_TEXT = INT32_MAX - 16;

// Bytes 0x80 and up are ordinary characters here, so that Latin-1 names stay whole words.
bool IsBlank(char c)
{
    return c != '\0' && static_cast<unsigned char>(c) <= 32;
}

bool IsComment(const char* p)
{
    return p[0] == '/' && p[1] == '/';
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

const char* SkipWord(const char* p)
{
    while (*p != '\0' && !IsBlank(*p))
        ++p;
    return p;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
    {
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    }
    return *a == *b;
}

// Copies [begin, end) as a string into out, cut to fit.
void CopyCut(const char* begin, const char* end, char* out, size_t size)
{
    size_t length = std::min(static_cast<size_t>(end - begin), size - 1);
    std::memcpy(out, begin, length);
    out[length] = '\0';
}

// The start of the next word; none at the value's end or at a comment.
const char* WordStart(const char* p)
{
    p = SkipBlanks(p);
    return *p == '\0' || IsComment(p) ? nullptr : p;
}

// Past a group opened at p and closed by `close`; none when it is not closed or nothing follows it.
const char* PastGroup(const char* p, char close)
{
    const char* closing = std::strchr(p + 1, close);
    if (!closing || closing[1] == '\0')
        return nullptr;
    return closing + 1;
}

// The '{' that opens a block on the header line, after its first word and before any comment.
bool OpensOnLine(const char* afterWord)
{
    for (const char* p = afterWord; *p != '\0' && !IsComment(p); ++p)
    {
        if (*p == '{')
            return true;
    }
    return false;
}

// A line's braces up to a comment (quotes are not honoured): the depth it adds, and the lowest depth
// it runs down to on the way, both relative to its start.
struct LineBraces
{
    int32_t change = 0;
    int32_t lowest = 0;
};

LineBraces CountBraces(const char* line)
{
    LineBraces braces;
    for (const char* p = line; *p != '\0' && !IsComment(p); ++p)
    {
        if (*p == '{')
            ++braces.change;
        else if (*p == '}')
            braces.lowest = std::min(braces.lowest, --braces.change);
    }
    return braces;
}

float ParseFloat(const char* p)
{
    if (*p == '+' && p[1] != '-')
        ++p;
    float value = 0.0f;
    auto result = std::from_chars(p, p + std::strlen(p), value);
    return result.ec == std::errc() ? value : 0.0f;
}

int ParseInt(const char* p)
{
    if (*p == '+' && p[1] != '-')
        ++p;
    long long value = 0;
    auto result = std::from_chars(p, p + std::strlen(p), value);
    if (result.ec == std::errc::result_out_of_range)
        return *p == '-' ? INT_MIN : INT_MAX;
    if (result.ec != std::errc())
        return 0;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
} // namespace

CDefFile::CDefFile() = default;

CDefFile::~CDefFile() = default;

void CDefFile::Clear()
{
    m_text.reset();
    m_textEnd = nullptr;
    m_lines.clear();
    m_closingLines.clear();
    m_lineCount = 0;
}

int CDefFile::Load(const char* fileName)
{
    Clear();
    IFileStream* stream = VFS_OpenFile(fileName, 1);
    if (!stream)
        return 0;
    int loaded = LoadFromMemory(stream->data(), stream->size());
    VFS_CloseFile(stream);
    return loaded;
}

int CDefFile::LoadFromMemory(const void* bytes, size_t size)
{
    Clear();
    const char* text = static_cast<const char*>(bytes);
    SkipByteOrderMark(text, size);
    if (!text || size == 0 || size > LARGEST_TEXT)
        return 0;
    m_text = std::make_unique<char[]>(size + PADDING);
    std::memcpy(m_text.get(), text, size);
    m_textEnd = m_text.get() + size;
    BuildLineTable();
    return 1;
}

// A CR ends a line and drops the byte after it (so CR LF is one line end); a lone LF ends a line too.
void CDefFile::BuildLineTable()
{
    char* text = m_text.get();
    char* end = text + (m_textEnd - text);
    m_lines.push_back(text);
    for (char* p = text; p < end; ++p)
    {
        if (*p == '\r')
        {
            *p = '\0';
            m_lines.push_back(p + 2);
            if (p + 1 < end && p[1] == '\n')
                ++p;
        }
        else if (*p == '\n')
        {
            *p = '\0';
            m_lines.push_back(p + 1);
        }
    }
    m_lineCount = static_cast<int32_t>(m_lines.size());
    BuildClosingLines();
}

CLineRange CDefFile::Clamp(const CLineRange* range) const
{
    if (!range)
        return {0, m_lineCount};
    return {std::max(range->first, 0), std::min(range->last, m_lineCount)};
}

// None for an empty, blank or comment line: such lines are skipped by every search.
const char* CDefFile::FirstWord(int line) const
{
    const char* p = m_lines[line];
    if (IsComment(p))
        return nullptr;
    p = SkipBlanks(p);
    if (*p == '\0' || IsComment(p))
        return nullptr;
    return p;
}

bool CDefFile::IsBlockHeader(int line, int rangeEnd, BlockAt& block) const
{
    const char* word = FirstWord(line);
    if (!word)
        return false;
    int opening = line;
    if (!OpensOnLine(SkipWord(word)))
    {
        opening = line + 1;
        while (opening < rangeEnd && !FirstWord(opening))
            ++opening;
        if (opening >= rangeEnd || *FirstWord(opening) != '{')
            return false;
    }
    int closing = FindClosingLine(opening, rangeEnd);
    if (closing < 0)
        return false;
    block = {word, {opening + 1, closing + 1}};
    return true;
}

int CDefFile::FindClosingLine(int openingLine, int rangeEnd) const
{
    int closing = m_closingLines[openingLine];
    return closing < rangeEnd ? closing : -1;
}

// The closing line of a block opened on line L is the first later line on which the brace depth,
// counted from the start of line L + 1, falls below its level there. Found for every line at once,
// walking backwards with the first line that reaches each depth, so that no query rescans the rest
// of the file (an unbalanced file would otherwise cost the square of its length).
void CDefFile::BuildClosingLines()
{
    std::vector<int32_t> depthBefore(m_lineCount + 1, 0);
    std::vector<int32_t> lowest(m_lineCount);
    for (int line = 0; line < m_lineCount; ++line)
    {
        LineBraces braces = CountBraces(m_lines[line]);
        lowest[line] = depthBefore[line] + braces.lowest;
        depthBefore[line + 1] = depthBefore[line] + braces.change;
    }
    int64_t floor = std::min<int32_t>(0, *std::min_element(lowest.begin(), lowest.end()));
    int64_t ceiling = *std::max_element(depthBefore.begin(), depthBefore.end());
    std::vector<int32_t> firstLineReaching(static_cast<size_t>(ceiling - floor + 1), -1);
    m_closingLines.assign(m_lineCount, -1);
    for (int line = m_lineCount - 1; line >= 0; --line)
    {
        int64_t wanted = static_cast<int64_t>(depthBefore[line + 1]) - 1;
        if (wanted >= floor)
            m_closingLines[line] = firstLineReaching[wanted - floor];
        for (int64_t level = lowest[line]; level < depthBefore[line]; ++level)
            firstLineReaching[level - floor] = line;
    }
}

// Names are compared through the value buffer, cut to its size, as every search does.
bool CDefFile::NameAt(const char* word, const char* name)
{
    CopyCut(word, SkipWord(word), m_value, VALUE_SIZE);
    return SameName(m_value, name);
}

int CDefFile::ScanBlocks(const char* name, const CLineRange& range, int n, CLineRange* out)
{
    int found = 0;
    for (int line = range.first; line < range.last && found < n;)
    {
        BlockAt block;
        if (!IsBlockHeader(line, range.last, block))
        {
            ++line;
            continue;
        }
        if (NameAt(block.name, name) && ++found == n && out)
            *out = block.content;
        line = block.content.last;
    }
    return found;
}

int CDefFile::FindBlock(const char* name, CLineRange* out, const CLineRange* range, int n)
{
    if (!name || !out || n < 1)
        return 0;
    return ScanBlocks(name, Clamp(range), n, out) == n ? 1 : 0;
}

int CDefFile::CountBlocks(const char* name, const CLineRange* range)
{
    return name ? ScanBlocks(name, Clamp(range), INT_MAX, nullptr) : 0;
}

void CDefFile::SetBlockRange(const CLineRange* range)
{
    m_blockCursor = Clamp(range);
}

int CDefFile::NextBlock(const char* name, CLineRange* out)
{
    CLineRange found;
    if (!name || !out || ScanBlocks(name, m_blockCursor, 1, &found) != 1)
        return 0;
    *out = found;
    m_blockCursor.first = found.last;
    return 1;
}

// The line of the first key of that name outside nested blocks, with its value copied; -1 when none.
int CDefFile::ScanKey(const char* key, const CLineRange& range)
{
    for (int line = range.first; line < range.last;)
    {
        BlockAt block;
        if (IsBlockHeader(line, range.last, block))
        {
            line = block.content.last;
            continue;
        }
        const char* word = FirstWord(line);
        if (word && NameAt(word, key))
        {
            const char* value = SkipWord(word);
            CopyCut(value, value + std::strlen(value), m_value, VALUE_SIZE);
            return line;
        }
        ++line;
    }
    return -1;
}

int CDefFile::FindKey(const char* key, const CLineRange* range)
{
    return key && ScanKey(key, Clamp(range)) >= 0 ? 1 : 0;
}

void CDefFile::SetKeyRange(const CLineRange* range)
{
    m_keyCursor = Clamp(range);
}

int CDefFile::NextKey(const char* key)
{
    int line = key ? ScanKey(key, m_keyCursor) : -1;
    if (line < 0)
        return 0;
    m_keyCursor.first = line + 1;
    return 1;
}

int CDefFile::CountKeys(const char* key, const CLineRange* range)
{
    CLineRange saved = m_keyCursor;
    SetKeyRange(range);
    int count = 0;
    while (NextKey(key))
        ++count;
    m_keyCursor = saved;
    return count;
}

// Where the word of that index is read by the number and word getters: a quoted string and then a
// bracket group count as words of their own before the text after them is taken.
const char* CDefFile::WordForNumber(int index) const
{
    const char* p = m_value;
    for (int counter = 0;; ++counter)
    {
        if (!(p = WordStart(p)))
            return nullptr;
        if (*p == '"')
        {
            if (!(p = PastGroup(p, '"')))
                return nullptr;
            ++counter;
        }
        if (*p == '<')
        {
            if (!(p = PastGroup(p, '>')))
                return nullptr;
            ++counter;
        }
        if (counter == index)
            return SkipBlanks(p);
        p = SkipWord(p);
    }
}

// Where the word of that index begins for the delimited getters; groups ahead of it are passed over
// as part of their word.
const char* CDefFile::WordForDelimited(int index) const
{
    const char* p = m_value;
    for (int counter = 0;; ++counter)
    {
        if (!(p = WordStart(p)))
            return nullptr;
        if (counter == index)
            return p;
        if (*p == '"' && !(p = PastGroup(p, '"')))
            return nullptr;
        if (*p == '<' && !(p = PastGroup(p, '>')))
            return nullptr;
        p = SkipWord(p);
    }
}

float CDefFile::GetFloat(int index) const
{
    const char* p = WordForNumber(index);
    return p ? ParseFloat(p) : 0.0f;
}

int CDefFile::GetInt(int index) const
{
    const char* p = WordForNumber(index);
    return p ? ParseInt(p) : 0;
}

bool CDefFile::GetBool(int index) const
{
    const char* p = WordForNumber(index);
    if (!p || *p == '\0')
        return false;
    const char* end = SkipWord(p);
    return *p == '1' || (end - p == 4 && LowerAscii(p[0]) == 't' && LowerAscii(p[1]) == 'r' &&
                         LowerAscii(p[2]) == 'u' && LowerAscii(p[3]) == 'e');
}

char* CDefFile::GetWord(int index, char* out, size_t size) const
{
    const char* p = WordForNumber(index);
    if (!p || *p == '\0' || !out || size == 0)
        return nullptr;
    CopyCut(p, SkipWord(p), out, size);
    return out;
}

char* CDefFile::GetQuotedString(int index, char* out, size_t size) const
{
    const char* p = WordForDelimited(index);
    if (!p || *p != '"' || !out || size == 0)
        return nullptr;
    const char* closing = std::strchr(p + 1, '"');
    CopyCut(p + 1, closing ? closing : p + std::strlen(p), out, size);
    return out;
}

char* CDefFile::GetDelimited(int index, char* out, char open, char close, size_t size) const
{
    const char* p = WordForDelimited(index);
    if (!p || *p != open || !out || size == 0)
        return nullptr;
    const char* closing = std::strchr(p + 1, close);
    const char* end = closing ? closing : p + std::strlen(p);
    if (static_cast<size_t>(end - (p + 1)) >= size)
        return nullptr;
    CopyCut(p + 1, end, out, size);
    return out;
}

int CDefFile::CountWords() const
{
    int count = 0;
    for (const char* p = WordStart(m_value); p; p = WordStart(SkipWord(p)))
        ++count;
    return count;
}
