/*
 * Answers lookups from one table that is filled on demand: the saved language number picks the
 * file, the first lookup reads it, and later ones just search. Emptying the table is what makes
 * the next lookup read again, and it invalidates the texts handed out before. fontForLanguage goes
 * by the code that a lookup writes into Utils, so after a change of language a lookup has to come
 * first.
 */
#include "common/LocalizedString.h"

#include "common/LocalizedTable.h"
#include "common/SavedKeys.h"
#include "common/Utils.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Services.h"

#include <set>
#include <string>

namespace {
std::set<std::string>& reportedMissing() {
    static std::set<std::string> names;
    return names;
}
LocalizedTable& table() {
    static LocalizedTable instance;
    return instance;
}
} // namespace

const char* LocalizedString(const char* key, const char* /*comment*/) {
    int32_t number = saved::get(saved::language);
    // -1 stands for no choice yet. The device's language is then saved as the choice, so later
    // changes on the device are not followed.
    if (number == -1) {
        number = engine::services::deviceLanguage().languageNumber();
        saved::set(saved::language, number);
        saved::flush();
    }
    const auto& language = LocalizedTable::languageFor(number);
    Utils::sharedUtils()->languageCode = language.code;
    if (table().empty()) {
        // Tried again on every lookup while the file is missing or has no usable line; said
        // once per language, since screens look up dozens of texts.
        auto& files = engine::FileUtils::getInstance();
        if (files.isFileExist(language.fileName)) {
            table() = LocalizedTable::load(language.fileName);
        } else if (reportedMissing().insert(language.fileName).second) {
            // insert reports true just for a name not yet in the set, hence one warning per file.
            engine::logWarn("text", std::string("text file missing: ") + language.fileName +
                                        "; showing keys");
        }
    }
    const char* text = table().find(key);
    return text ? text : key;
}

void ForceLanguage(int language) {
    forgetLoadedTexts();
    saved::set(saved::language, language);
    saved::flush();
}

void forgetLoadedTexts() {
    table().clear();
}

const char* fontForLanguage(const char* latinFont) {
    const std::string& code = Utils::sharedUtils()->languageCode;
    if (code == "ru")
        return "fonts/SuplexmentaryComicNC.ttf";
    if (code == "ar")
        return "fonts/A_Nefel_Botan.ttf";
    return latinFont;
}
