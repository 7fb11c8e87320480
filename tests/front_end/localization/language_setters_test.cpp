/*
 * Puts a language setter beside a text label, runs the engine and reads what the label shows. The
 * dynamic setter starts from its default key and writes a new text at each later SetKey call; the
 * static one takes the authored text as its key and then removes itself.
 */
#include "front_end/localization/language_setters.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/graphic.h"
#include "tests/front_end/localization/language_files.h"

namespace {

class LabelSetters : public LanguageFiles {
  protected:
    void SetUp() override {
        // The base has to go first: it creates the folder that Write needs.
        LanguageFiles::SetUp();
        // The doubled backslashes put a backslash and a letter in the file, not a real line break
        // or tab; the labels must show them expanded.
        Write("Portuguese",
              "Play=Jogar\r\nChoose your House=Escolha sua casa\r\nTwoLines=Linha 1\\nLinha 2\\tfim\r\n");
    }

    platform::Text* Label(const std::string& authored) {
        auto* text = platform::SceneObject::Create("Label")->AddComponent<platform::Text>();
        text->SetText(authored);
        return text;
    }

    // As a member it exists before SetUp and outlives TearDown.
    platform::Engine engine;
};

TEST_F(LabelSetters, DynamicSetterShowsItsDefaultKeyThenEveryKeyWrittenAtOnce) {
    platform::Text* label = Label("");
    auto* setter = label->GetGameObject()->AddComponent<DynamicLanguageSetter>();
    setter->DefaultKey = "Play";
    engine.Frame();
    EXPECT_EQ(label->GetText(), "Jogar");
    EXPECT_EQ(setter->Key(), "Play");

    setter->SetKey("TwoLines");
    EXPECT_EQ(label->GetText(), "Linha 1\nLinha 2\tfim");
    setter->SetKey("Nope");
    EXPECT_EQ(label->GetText(), "MissingKey: Nope");
}

TEST_F(LabelSetters, DynamicSetterKeepsAKeySetBeforeItStarts) {
    platform::Text* label = Label("");
    auto* setter = label->GetGameObject()->AddComponent<DynamicLanguageSetter>();
    setter->DefaultKey = "Play";
    // Set before the first frame, so the setter's start must not put DefaultKey over it.
    setter->SetKey("Choose your House");
    engine.Frame();
    EXPECT_EQ(label->GetText(), "Escolha sua casa");
}

TEST_F(LabelSetters, StaticSetterLocalizesTheAuthoredTextAndLeavesASecondLater) {
    platform::Text* label = Label("TwoLines");
    label->GetGameObject()->AddComponent<StaticLanguageSetter>();
    engine.Frame();
    EXPECT_EQ(label->GetText(), "Linha 1\nLinha 2\tfim");
    EXPECT_NE(label->GetGameObject()->GetComponent<StaticLanguageSetter>(), nullptr);

    // Just past the second after which the setter takes itself off; the text must outlast it.
    engine.StepSeconds(1.1f);
    EXPECT_EQ(label->GetGameObject()->GetComponent<StaticLanguageSetter>(), nullptr);
    EXPECT_EQ(label->GetText(), "Linha 1\nLinha 2\tfim");
}

TEST_F(LabelSetters, StaticSetterWithoutALabelDoesNothingAndStays) {
    platform::SceneObject* object = platform::SceneObject::Create("No label");
    object->AddComponent<StaticLanguageSetter>();
    // Long enough for a setter with a label to have gone.
    engine.StepSeconds(1.5f);
    EXPECT_NE(object->GetComponent<StaticLanguageSetter>(), nullptr);
}

TEST_F(LabelSetters, AnUnknownAuthoredKeyShowsAsMissing) {
    platform::Text* label = Label("Jogar agora");
    label->GetGameObject()->AddComponent<StaticLanguageSetter>();
    engine.Frame();
    EXPECT_EQ(label->GetText(), "MissingKey: Jogar agora");
}

}  // namespace
