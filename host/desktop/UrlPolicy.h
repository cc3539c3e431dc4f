#pragma once
#include <string>

// Whether an address may be handed to the desktop's web-page opener: http or https only, a
// host part without user-info, no leading "-", and only the characters addresses are made of (no
// blanks, control characters, quotes or shell punctuation).
bool isOpenableUrl(const std::string& address);
