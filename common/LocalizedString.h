#pragma once
// Text lookup by key ("t" and four digits) in the language in force.

// The text of `key`, or `key` itself when the language has no text for it. `comment` is the
// English text at the call site, for the reader; it is not used. The result stays valid until
// the language changes.
const char* LocalizedString(const char* key, const char* comment);
// Switches language: empties the table and stores the choice at once.
void ForceLanguage(int language);
// Empties the table without touching the choice: the next lookup reads its language's file.
void forgetLoadedTexts();
// The Latin font a screen names, or the font the current language needs instead.
const char* fontForLanguage(const char* latinFont);
