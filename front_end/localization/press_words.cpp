/*
 * Puts the localized word for a press into hint texts, choosing between the touch and the mouse
 * keys at each call by the pointer last used.
 */
#include "front_end/localization/press_words.h"

#include "front_end/localization/language.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace press_words {

bool TouchScreen() {
    // The engine is asked for first; without a current one the answer is the mouse.
    return platform::Engine::HasCurrent() && platform::Input::System().LastPointerWasTouch();
}

std::string Word(bool capital) {
    if (TouchScreen())
        return Language::GetLang(capital ? "PRESS_TAP" : "PRESS_TAP_LOWER");
    return Language::GetLang(capital ? "PRESS_CLICK" : "PRESS_CLICK_LOWER");
}

std::string Fill(const std::string& text) {
    std::string out = text;
    for (const bool capital : {true, false}) {
        const std::string mark = capital ? "{TAP}" : "{tap}";
        if (out.find(mark) == std::string::npos)
            continue;
        const std::string word = Word(capital);
        // The search goes on after the inserted word, so a word that held the mark itself could
        // not make the loop endless.
        for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + word.size()))
            out.replace(at, mark.size(), word);
    }
    return out;
}

}  // namespace press_words
