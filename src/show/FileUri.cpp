/*
 * Sorts a name by its scheme, then takes a file address apart into host and path. LocalPathOf
 * fills refusal when a name is turned down, so a caller tests that before using path. Escapes are
 * decoded in file addresses only; a plain path such as "100%.mp3" keeps its percent sign.
 */
#include "show/FileUri.h"

#include <cctype>

namespace
{
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%20" and the like as their bytes; false at a broken escape or an escaped zero byte.
bool PercentDecoded(const std::string& text, std::string& decoded)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            decoded += text[i];
            continue;
        }
        // Both digits must lie inside the text, so "%4" at the end is refused. "%41" gives 4 * 16
        // + 1 = 65, the letter A.
        const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return false;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// The scheme of "scheme://...", lower case; empty for a plain path.
std::string SchemeOf(const std::string& name)
{
    const size_t colon = name.find("://");
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
    {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : std::string();
}
} // namespace

LocalName LocalPathOf(const std::string& name)
{
    const std::string scheme = SchemeOf(name);
    if (scheme.empty())
        return {name, {}};
    if (scheme != "file")
        return {{}, "is a network address: only files on this computer are played"};
    const std::string rest = name.substr(7);
    const size_t slash = rest.find('/');
    const std::string host = rest.substr(0, slash);
    if (slash == std::string::npos || (!host.empty() && host != "localhost"))
        return {{}, "names a file on another computer: only files on this computer are played"};
    // Decoded after the split, so an escaped slash cannot move the end of the host.
    std::string path;
    if (!PercentDecoded(rest.substr(slash), path))
        return {{}, "is not a well-formed file:// address"};
    return {path, {}};
}
