#include "core/NaturalOrder.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The base letters of U+00C0..U+017F (Latin-1 Supplement and Latin Extended-A), lower case; a '\0'
// marks a code point without one (signs), which keeps its own value. Ligatures fold to two letters.
constexpr const char* LATIN_BASE[] = {
    // U+00C0
    "a",
    "a",
    "a",
    "a",
    "a",
    "a",
    "ae",
    "c",
    "e",
    "e",
    "e",
    "e",
    "i",
    "i",
    "i",
    "i",
    // U+00D0
    "d",
    "n",
    "o",
    "o",
    "o",
    "o",
    "o",
    "",
    "o",
    "u",
    "u",
    "u",
    "u",
    "y",
    "th",
    "ss",
    // U+00E0
    "a",
    "a",
    "a",
    "a",
    "a",
    "a",
    "ae",
    "c",
    "e",
    "e",
    "e",
    "e",
    "i",
    "i",
    "i",
    "i",
    // U+00F0
    "d",
    "n",
    "o",
    "o",
    "o",
    "o",
    "o",
    "",
    "o",
    "u",
    "u",
    "u",
    "u",
    "y",
    "th",
    "y",
    // U+0100
    "a",
    "a",
    "a",
    "a",
    "a",
    "a",
    "c",
    "c",
    "c",
    "c",
    "c",
    "c",
    "c",
    "c",
    "d",
    "d",
    // U+0110
    "d",
    "d",
    "e",
    "e",
    "e",
    "e",
    "e",
    "e",
    "e",
    "e",
    "e",
    "e",
    "g",
    "g",
    "g",
    "g",
    // U+0120
    "g",
    "g",
    "g",
    "g",
    "h",
    "h",
    "h",
    "h",
    "i",
    "i",
    "i",
    "i",
    "i",
    "i",
    "i",
    "i",
    // U+0130
    "i",
    "i",
    "ij",
    "ij",
    "j",
    "j",
    "k",
    "k",
    "k",
    "l",
    "l",
    "l",
    "l",
    "l",
    "l",
    "l",
    // U+0140
    "l",
    "l",
    "l",
    "n",
    "n",
    "n",
    "n",
    "n",
    "n",
    "n",
    "n",
    "n",
    "o",
    "o",
    "o",
    "o",
    // U+0150
    "o",
    "o",
    "oe",
    "oe",
    "r",
    "r",
    "r",
    "r",
    "r",
    "r",
    "s",
    "s",
    "s",
    "s",
    "s",
    "s",
    // U+0160
    "s",
    "s",
    "t",
    "t",
    "t",
    "t",
    "t",
    "t",
    "u",
    "u",
    "u",
    "u",
    "u",
    "u",
    "u",
    "u",
    // U+0170
    "u",
    "u",
    "u",
    "u",
    "w",
    "w",
    "y",
    "y",
    "y",
    "z",
    "z",
    "z",
    "z",
    "z",
    "z",
    "s",
};
constexpr char32_t LATIN_FIRST = 0xC0, LATIN_LAST = 0x17F;

// One code point from the front of text (moving past it); a byte that does not begin a well-formed
// sequence stands for itself, shifted above Unicode so that it never equals a letter.
char32_t NextCodePoint(std::string_view& text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    bool wellFormed = length != 0 && length <= text.size();
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t i = 1; wellFormed && i < length; ++i)
    {
        const auto next = static_cast<unsigned char>(text[i]);
        wellFormed = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
    }
    if (!wellFormed)
    {
        text.remove_prefix(1);
        return 0x110000 + lead;
    }
    text.remove_prefix(length);
    return code;
}

// Lower case for the scripts whose capitals sit at a fixed distance (Greek, Cyrillic).
char32_t LowerCase(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + ('a' - 'A');
    if ((c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

// The text as compared: letters folded to lower case without accents, everything else as it is.
std::u32string Folded(std::string_view text)
{
    std::u32string folded;
    folded.reserve(text.size());
    while (!text.empty())
    {
        const char32_t c = NextCodePoint(text);
        const char* base = c >= LATIN_FIRST && c <= LATIN_LAST ? LATIN_BASE[c - LATIN_FIRST] : nullptr;
        if (base != nullptr && *base != '\0')
            folded.append(base, base + std::char_traits<char>::length(base));
        else
            folded.push_back(LowerCase(c));
    }
    return folded;
}

bool IsDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

// Compares the runs of digits that begin at a[i] and b[j] by value (and moves past them); a number
// written with more leading zeros comes after the same number written with fewer.
int CompareNumbers(const std::u32string& a, size_t& i, const std::u32string& b, size_t& j)
{
    const size_t startA = i, startB = j;
    while (i < a.size() && IsDigit(a[i]))
        ++i;
    while (j < b.size() && IsDigit(b[j]))
        ++j;
    size_t firstA = startA, firstB = startB;
    while (firstA + 1 < i && a[firstA] == '0')
        ++firstA;
    while (firstB + 1 < j && b[firstB] == '0')
        ++firstB;
    if (i - firstA != j - firstB)
        return i - firstA < j - firstB ? -1 : 1;
    for (size_t k = 0; k < i - firstA; ++k)
        if (a[firstA + k] != b[firstB + k])
            return a[firstA + k] < b[firstB + k] ? -1 : 1;
    if (i - startA != j - startB)
        return i - startA < j - startB ? -1 : 1;
    return 0;
}

int CompareFolded(const std::u32string& a, const std::u32string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
    {
        if (IsDigit(a[i]) && IsDigit(b[j]))
        {
            if (const int order = CompareNumbers(a, i, b, j); order != 0)
                return order;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}
} // namespace

bool NaturalLess(std::string_view a, std::string_view b)
{
    const int order = CompareFolded(Folded(a), Folded(b));
    return order != 0 ? order < 0 : a < b;
}

void SortNatural(std::vector<std::string>& names)
{
    std::vector<std::pair<std::u32string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names)
        keyed.emplace_back(Folded(name), std::move(name));
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b)
              {
                  const int order = CompareFolded(a.first, b.first);
                  return order != 0 ? order < 0 : a.second < b.second;
              });
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[i].second);
}
