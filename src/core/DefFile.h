// The reader of definition files: named blocks in braces holding key lines and further blocks. The
// whole file is loaded at once (through the VFS, or from memory), split into lines in place, and every
// query walks the lines again; nothing is built beyond the line table. Names match without regard to
// ASCII letter case. Lines end with CR (the byte after a CR is dropped, so CR LF is one line end) or a
// lone LF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Lines first (inclusive) to last (exclusive). Where an operation takes a range pointer, none means
// the whole file.
struct CLineRange
{
    int32_t first;
    int32_t last;
};

class CDefFile
{
public:
    static constexpr int VALUE_SIZE = 512; // a key's value or a compared name: at most 511 bytes

    CDefFile();
    ~CDefFile();
    CDefFile(const CDefFile&) = delete;
    CDefFile& operator=(const CDefFile&) = delete;

    // 1 when loaded; 0 for a file that is missing, empty, too large or unreadable (the object is then
    // empty).
    int Load(const char* fileName);
    int LoadFromMemory(const void* bytes, size_t size);
    void Clear();
    int GetLineCount() const { return m_lineCount; }

    // The n-th (1-based) block of that name starting directly in the range (nested blocks are not
    // visited); its content range, from the line after the opening brace to the closing brace's line,
    // goes to *out. Every search uses the value buffer as scratch.
    int FindBlock(const char* name, CLineRange* out, const CLineRange* range, int n = 1);
    int CountBlocks(const char* name, const CLineRange* range);
    void SetBlockRange(const CLineRange* range);
    void ResetBlockCursor() { m_blockCursor = {0, 0}; }
    void GetBlockCursor(CLineRange* out) const { *out = m_blockCursor; }
    // The next block of that name in the block cursor, which then starts after it.
    int NextBlock(const char* name, CLineRange* out);

    // The first key line of that name in the range, outside nested blocks; its value (the rest of the
    // line after the key's name, cut at 511 bytes) then serves the getters.
    int FindKey(const char* key, const CLineRange* range);
    void SetKeyRange(const CLineRange* range);
    void ResetKeyCursor() { m_keyCursor = {0, 0}; }
    void GetKeyCursor(CLineRange* out) const { *out = m_keyCursor; }
    int NextKey(const char* key);
    int CountKeys(const char* key, const CLineRange* range);

    // Getters of the current value's words (index 0 first). A quoted string or bracket group ahead
    // of the wanted word counts as a word of its own; numbers and plain words are read from unquoted text.
    float GetFloat(int index) const;
    int GetInt(int index) const;
    bool GetBool(int index) const; // a word starting with "1", or "true" in any letter case
    // Copies into out (cut to size - 1 bytes); none when there is no such word.
    char* GetWord(int index, char* out, size_t size) const;
    // The text after the opening quote up to the closing one (or the value's end), cut to size - 1 bytes;
    // none when the word does not begin with a quote.
    char* GetQuotedString(int index, char* out, size_t size) const;
    // Like GetQuotedString with other delimiters, but refused (none) when the text needs size bytes or more.
    char* GetDelimited(int index, char* out, char open, char close, size_t size) const;
    // Blank-separated words up to a "//" comment; quotes and brackets are not honoured here.
    int CountWords() const;
    const char* GetValue() const { return m_value; }

    template <size_t N> char* GetWord(int index, char (&out)[N]) const { return GetWord(index, out, N); }
    template <size_t N> char* GetQuotedString(int index, char (&out)[N]) const
    {
        return GetQuotedString(index, out, N);
    }

private:
    struct BlockAt
    {
        const char* name;
        CLineRange content;
    };

    void BuildLineTable();
    void BuildClosingLines();
    CLineRange Clamp(const CLineRange* range) const;
    const char* FirstWord(int line) const;
    bool IsBlockHeader(int line, int rangeEnd, BlockAt& block) const;
    int FindClosingLine(int openingLine, int rangeEnd) const;
    bool NameAt(const char* word, const char* name);
    int ScanBlocks(const char* name, const CLineRange& range, int n, CLineRange* out);
    int ScanKey(const char* key, const CLineRange& range);
    const char* WordForNumber(int index) const;
    const char* WordForDelimited(int index) const;

    std::unique_ptr<char[]> m_text;
    const char* m_textEnd = nullptr;
    std::vector<const char*> m_lines;
    std::vector<int32_t> m_closingLines; // per line: the line closing a block opened there, or -1
    int32_t m_lineCount = 0;
    char m_value[VALUE_SIZE] = {};
    CLineRange m_keyCursor = {0, 0};
    CLineRange m_blockCursor = {0, 0};
};
