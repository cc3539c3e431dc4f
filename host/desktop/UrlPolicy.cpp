/*
 * Decides whether an address may be opened, by testing length, scheme, characters and host in
 * turn; the first failed test refuses it.
 */
#include "host/desktop/UrlPolicy.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

bool allowedCharacter(unsigned char c) {
    if (std::isalnum(c))
        return true;
    // strchr also finds the string's terminator, so a zero byte has to be excluded separately.
    return std::strchr("-._~:/?#[]@&=+,%", c) != nullptr && c != '\0';
}

} // namespace

bool isOpenableUrl(const std::string& address) {
    if (address.empty() || address.size() > 2048 || address[0] == '-')
        return false;
    size_t schemeLength;
    if (startsWithNoCase(address, "https://"))
        schemeLength = 8;
    else if (startsWithNoCase(address, "http://"))
        schemeLength = 7;
    else
        return false;
    if (!std::all_of(address.begin(), address.end(),
                     [](char c) { return allowedCharacter(static_cast<unsigned char>(c)); }))
        return false;
    // A host must follow the scheme. User-info ("name@") is refused: in
    // "http://a.example@b.example/" the page opened is b.example, whatever the address seems to
    // name first.
    size_t hostEnd = address.find_first_of("/?#", schemeLength);
    std::string host = address.substr(
        schemeLength, hostEnd == std::string::npos ? std::string::npos : hostEnd - schemeLength);
    // A host starting with ":" would be a port with no name.
    return !host.empty() && host.find('@') == std::string::npos && host[0] != ':';
}
