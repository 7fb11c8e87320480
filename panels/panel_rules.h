#pragma once
// The rule book: an index of chapters, each chapter a page of text in a scroll view, with buttons
// to the previous and the next chapter, back to the index and to close. The chapters' titles and
// texts come from the language files (RULES_<chapter>_TITLE and RULES_<chapter>_TEXT); the figures
// in them ({START_MONEY}, {ACADEMIC_COST} ...) are filled in from the model and the catalogue, the
// money in the device culture's format, so the book always says what the game does. Its animation
// runs on the real clock, so it plays while the game is paused under the options.
//
//   Rules* book = BuildRules(canvas, content);
//   book->ShowBase();          // the index
//   book->OpenChapter(3);      // a chapter; Back() returns to the index, Accept() closes

#include <map>
#include <string>
#include <vector>

#include "panels/ingame_panel_base.h"
#include "platform/ui/ui.h"

class Rules : public IngamePanelBase {
  public:
    // The open chapter, or none.
    platform::SceneObject* current = nullptr;
    // The index of chapters.
    platform::SceneObject* main = nullptr;
    platform::ScrollRect* scroll = nullptr;
    // The chapter's scroll view with its bar, on while a chapter is open.
    platform::SceneObject* Scrollbar = nullptr;
    platform::SceneObject* backButton = nullptr;
    platform::Button* PreviousButton = nullptr;
    platform::Button* NextButton = nullptr;
    // One page per chapter, in the book's order, and the index's button for each.
    std::vector<platform::SceneObject*> Chapters;
    std::vector<platform::Button*> ChapterButtons;

    // Opens a chapter in the scroll view instead of the index.
    void changePanel(platform::SceneObject* panel);
    // Back to the index; from the index, closes the book.
    void Back();
    // Back to the index and closes the book.
    void Accept();

    // Opens chapter `index` of the book; false (and nothing changes) outside 0 .. count - 1.
    bool OpenChapter(int index);
    // The chapter before or after the open one; false at either end of the book or from the index.
    bool PreviousChapter();
    bool NextChapter();
    // The open chapter's position, -1 on the index.
    int CurrentChapter() const;

    // The chapters' names, in the book's order ("TURN" for RULES_TURN_TITLE and RULES_TURN_TEXT).
    static const std::vector<std::string>& ChapterNames();
    static std::string TitleKey(const std::string& chapter);
    static std::string TextKey(const std::string& chapter);
    // The figures the texts name between braces, from the model's and the catalogue's values.
    static std::map<std::string, std::string> Figures(const GameScriptedContent* content);
    // `text` with each {NAME} of `figures` replaced; an unknown name stays as it is, logged.
    static std::string FillFigures(const std::string& text,
                                   const std::map<std::string, std::string>& figures);

    // The index page, no chapter open.
    void ShowIndex();

  private:
    void UpdatePaging();
};

// Builds the rule book (hidden) on a canvas.
Rules* BuildRules(platform::SceneObject* canvas, const GameScriptedContent* content);
