#pragma once
// The word a hint uses for a press, for the device in use: "Clique" ("Click") with a mouse,
// "Toque" ("Tap") on a touch screen. Hints carry it as {TAP} (at the start of a sentence) and
// {tap} (within one).
//
//   label->SetText(press_words::Fill(Language::GetLang("Idle Hint")));   // "Clique no botão..."

#include <string>

namespace press_words {

// Whether the screen is touched rather than clicked: the pointer's last press or move came from
// a touch screen.
bool TouchScreen();
// The word in the chosen language, with a capital or not.
std::string Word(bool capital);
// `text` with every {TAP} and {tap} replaced by the word.
std::string Fill(const std::string& text);

}  // namespace press_words
