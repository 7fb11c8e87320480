// The sign-in panel: the error tables, the not-available state without a configuration, and the
// panel driven like a player would (typing, pressing its buttons) against the real server, in
// both languages.
#include <gtest/gtest.h>

#include <cstdlib>

#include "account/login_manager.h"
#include "account/panel_login.h"
#include "front_end/localization/language.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "tests/account/account_fixture.h"
#include "tests/account/stand_in_server.h"

namespace account_test {
namespace {

using Type = PanelLogin::ErrorEventType;
using SubPanel = PanelLogin::SubPanel;

// The shipped language files, with `language` as the table in use.
void UseLanguage(const std::string& language) {
    // Without the variable the path is relative, so the program must then run from the folder that
    // holds "assets".
    const char* dir = std::getenv("CAMINHOS_ASSETS");
    platform::Resources::SetAssetsRoot(dir ? dir : "assets");
    Language::Unload();
    Language& table = Language::Get();
    const auto text = platform::Resources::LoadText("Lang/" + language);
    // A failed ASSERT leaves only this helper: the calling SetUp() goes on, with the table as
    // Get() returned it.
    ASSERT_TRUE(text) << language;
    // Emptied first, so that the texts used by the test come from the file named and not from what
    // Get() may have loaded.
    table.texts.clear();
    Language::ParseInto(*text, table.texts, language);
    table.ISOID = language;
}

// Each test runs once per language. The parameter is the name of the language file, and some tests
// also compare it with "English" to choose the word they look for.
class PanelLoginTest : public AccountWorld, public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        AccountWorld::SetUp();
        UseLanguage(GetParam());
    }
    void TearDown() override {
        // The table is shared by the whole program, so it is dropped here and the next test starts
        // from its own.
        Language::Unload();
        AccountWorld::TearDown();
    }
    // The menu's canvas with the panel, started as the main menu starts it.
    void MakePanel() {
        // Tests that need the sign-in form call StartServer() before this, so the services are
        // already configured when the panel is made.
        platform::Canvas* canvas = platform::ui::CreateCanvas("Canvas");
        panel = PanelLogin::Create(canvas->GetGameObject());
        panel->SuscribeToLogInManager();
        panel->Init();
    }
    // Calls the button's click directly, without pointer input or a frame. The object must exist
    // and carry a Button, since neither pointer is checked.
    static void Press(platform::SceneObject* button) { button->GetComponent<platform::Button>()->Click(); }
    // The enum's value is the index, so the panel's list has to keep the order of SubPanel.
    platform::SceneObject* Sub(SubPanel s) const { return panel->panels[static_cast<std::size_t>(s)]; }
    platform::SceneObject* ButtonOf(SubPanel s, const char* path) const { return Sub(s)->FindChild(path); }
    // Runs frames until the panel shows a result or hides itself.
    void AwaitResult() {
        // There are two endings: the Error sub-panel, which also shows good news such as a sent
        // recovery mail, or a hidden panel after a sign-in. If either already holds, this returns
        // at once, so a test must leave the previous result before it awaits the next.
        ASSERT_TRUE(Step([&] {
            return panel->OpenSubPanel() == static_cast<int>(SubPanel::Error) ||
                   !panel->GetGameObject()->IsActiveSelf();
        }));
    }
    std::string Message() const { return panel->resultMessage->GetText(); }

    PanelLogin* panel = nullptr;
};

TEST_P(PanelLoginTest, ErrorTablesMapTheCodes) {
    MakePanel();
    // The same status can map to different keys: 409 gives the "s" text when signing in and the
    // "r" text when registering. A code without a row for its type, such as 403 for Register,
    // falls to "Unknow Error", while "no answer:" gives the unreachable text for all three types.
    const struct {
        const char* error;
        Type type;
        const char* key;
    } cases[] = {
        {"HTTP/1.1 401 Unauthorized", Type::Login, "logIn_txt_error_s_401"},
        {"HTTP/1.1 503 Service Unavailable", Type::Login, "logIn_txt_error_s_503"},
        {"HTTP/1.1 409 Conflict", Type::Login, "logIn_txt_error_s_409"},
        {"HTTP/1.1 409 Conflict", Type::Register, "logIn_txt_error_r_409"},
        {"HTTP/1.1 403 Forbidden", Type::Register, "Unknow Error"},
        {"510", Type::Generic, "logIn_txt_error_g_510"},
        {"300", Type::Generic, "logIn_txt_error_g_300"},
        {"", Type::Login, "logIn_txt_error_s_401"},  // the first row's key holds the empty text
        {"no answer: the server cannot be reached", Type::Login, "logIn_txt_error_unreachable"},
        {"no answer: the server took too long", Type::Register, "logIn_txt_error_unreachable"},
        {"no answer: the connection was closed", Type::Generic, "logIn_txt_error_unreachable"},
        {"the answer is not JSON", Type::Register, "Unknow Error"},
    };
    // What comes back is a key of the language table, not the translated text, so the expected
    // values are the same in both languages.
    for (const auto& c : cases)
        EXPECT_EQ(panel->handleErrorCode(c.error, c.type), c.key) << c.error;
}

TEST_P(PanelLoginTest, WithoutAConfigurationTheAccountIsNotAvailable) {
    MakePanel();  // no services configured
    EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf());
    Press(panel->LogInBtn);
    EXPECT_EQ(panel->OpenSubPanel(), static_cast<int>(SubPanel::Login));
    // Asked of the hierarchy, so the message counts as shown only if everything around it is
    // active too.
    EXPECT_TRUE(panel->notAvailableText->GetGameObject()->IsActiveInHierarchy());
    // The panel shows the text with its escapes expanded, so the table's raw text needs the same
    // treatment before the comparison.
    EXPECT_EQ(panel->notAvailableText->GetText(),
              Language::ExpandEscapes(Language::GetLang("account_notAvailable")));
    EXPECT_FALSE(panel->loginForm->IsActiveInHierarchy());
    EXPECT_FALSE(panel->facebookButton->Interactable());
    // Closing it leaves the menu as it was.
    Press(ButtonOf(SubPanel::Login, "Close"));
    EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(panel->LogInBtn->IsActiveSelf());
}

TEST_P(PanelLoginTest, APlayerRegistersSignsOutAndFailsToSignInAgain) {
    StartServer();
    MakePanel();
    // These look at the objects' own switches, because the panel around them has not been opened
    // yet.
    EXPECT_TRUE(panel->loginForm->IsActiveSelf());
    EXPECT_FALSE(panel->notAvailableText->GetGameObject()->IsActiveSelf());
    Press(panel->LogInBtn);
    Press(panel->loginForm->FindChild("Register"));
    ASSERT_EQ(panel->OpenSubPanel(), static_cast<int>(SubPanel::Register));

    // Passwords that differ: the warning, and nothing is sent.
    panel->register_EmailInputField->SetText("bia@example.com");
    panel->register_PasswordInputField->SetText("long enough");
    // Two letters are swapped and the length stays at 11, so only a comparison of the contents can
    // tell the passwords apart.
    panel->register_RePasswordInputField->SetText("long enuogh");
    Press(ButtonOf(SubPanel::Register, "Create"));
    EXPECT_TRUE(panel->wrongPasswordField->IsActiveSelf());
    // Gives a request sent by mistake the time to be answered, which would move the panel away
    // from Register.
    StepFor(0.1);
    EXPECT_EQ(panel->OpenSubPanel(), static_cast<int>(SubPanel::Register));

    // Only the repeated password is corrected: the address and the first password must have stayed
    // in their fields after the warning.
    panel->register_RePasswordInputField->SetText("long enough");
    Press(ButtonOf(SubPanel::Register, "Create"));
    AwaitResult();
    auto* manager = TavikModule::LoginManager::instance();
    ASSERT_TRUE(manager->currentLoggedUser);
    EXPECT_EQ(manager->currentLoggedUser->email, "bia@example.com");
    EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf()) << "a registration signs in and hides the panel";
    // No name was typed, so the name shown is the part of the address before the "@".
    EXPECT_EQ(panel->playerName->GetText(), "bia");
    EXPECT_FALSE(panel->LogInBtn->IsActiveSelf());
    EXPECT_TRUE(panel->LogOutBtn->IsActiveSelf());

    // Sign out through the menu's button and the sign-out sub-panel.
    Press(panel->LogOutBtn);
    ASSERT_EQ(panel->OpenSubPanel(), static_cast<int>(SubPanel::CloseSession));
    Press(ButtonOf(SubPanel::CloseSession, "SignOut"));
    // Checked right after the press with no frame in between: signing out does not wait for an
    // answer from the server.
    EXPECT_FALSE(manager->currentLoggedUser);
    EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf()) << "the sign-out dialog closes once signed out";
    EXPECT_TRUE(panel->LogInBtn->IsActiveSelf());
    EXPECT_EQ(panel->playerName->GetText(), "");

    // A wrong password: the message in the player's language.
    Press(panel->LogInBtn);
    panel->login_EmailInputField->SetText("bia@example.com");
    // Only the address is filled in so far, so this first press tries the form with an empty
    // password.
    Press(panel->loginForm->FindChild("SignIn"));
    StepFor(0.1);
    EXPECT_EQ(panel->OpenSubPanel(), static_cast<int>(SubPanel::Login)) << "an empty password sends nothing";
    panel->login_PasswordInputField->SetText("not the password");
    Press(panel->loginForm->FindChild("SignIn"));
    AwaitResult();
    EXPECT_EQ(panel->resultTitle->GetText(), Language::GetLang("logIn_title_error"));
    EXPECT_EQ(Message(), Language::GetLang("logIn_txt_error_s_401"));
    // The line above takes both sides from the same table and would not notice a wrong language,
    // so a word of the expected one is looked for as well.
    EXPECT_NE(Message().find(GetParam() == "English" ? "password" : "senha"), std::string::npos) << Message();

    // The right one signs in and remembers the account.
    Press(ButtonOf(SubPanel::Error, "Ok"));
    EXPECT_EQ(panel->OpenSubPanel(), static_cast<int>(SubPanel::Login));
    // The address is not typed again: it has to survive the error message and the return to the
    // form.
    panel->login_PasswordInputField->SetText("long enough");
    Press(panel->loginForm->FindChild("SignIn"));
    AwaitResult();
    // AwaitResult() also ends on an error, so the signed-in user is what proves success.
    EXPECT_TRUE(manager->currentLoggedUser);
    EXPECT_TRUE(platform::PlayerPrefs::HasKey(TavikModule::LoginManager::USERDATAPREF_KEY));
}

TEST_P(PanelLoginTest, RecoveryAndAServerThatIsNotThere) {
    StartServer();
    server->SignedInAccount("cid@example.com");
    MakePanel();
    Press(panel->LogInBtn);
    Press(panel->loginForm->FindChild("Forgot"));
    ASSERT_EQ(panel->OpenSubPanel(), static_cast<int>(SubPanel::RecoverPass));
    Press(ButtonOf(SubPanel::RecoverPass, "Send"));
    StepFor(0.1);
    EXPECT_EQ(panel->OpenSubPanel(), static_cast<int>(SubPanel::RecoverPass)) << "no address, nothing sent";
    panel->restore_RestorePassweordEmail->SetText("cid@example.com");
    Press(ButtonOf(SubPanel::RecoverPass, "Send"));
    AwaitResult();
    // Success appears on the same sub-panel as a failure, and only the title and message tell them
    // apart.
    EXPECT_EQ(panel->resultTitle->GetText(), Language::GetLang("Congratulations"));
    EXPECT_EQ(Message(), Language::GetLang("MailSended"));
    EXPECT_EQ(server->LastCode().size(), 8u);

    panel->restore_RestorePassweordEmail->SetText("nobody@example.com");
    // "Ok" and the reopened recovery panel come before the next send. With the old result still
    // open, AwaitResult() would return at once and the earlier message would be read.
    Press(ButtonOf(SubPanel::Error, "Ok"));
    panel->OpenPassRecoveryPanel();
    Press(ButtonOf(SubPanel::RecoverPass, "Send"));
    AwaitResult();
    EXPECT_EQ(Message(), Language::GetLang("logIn_txt_error_g_300"));

    // A server that is not there: the unknown-error message, and the game goes on.
    StandInServer gone;
    const std::string base = gone.Start();
    gone.Stop();
    TavikModule::TavikManager::Configure(ConfigAt(base));
    // Opened by a direct call because the last error is still on screen, and the wait below needs
    // it gone.
    panel->OpenLoginPanel();
    panel->login_EmailInputField->SetText("cid@example.com");
    panel->login_PasswordInputField->SetText("long enough");
    Press(panel->loginForm->FindChild("SignIn"));
    AwaitResult();
    EXPECT_EQ(Message(), Language::GetLang("logIn_txt_error_unreachable"));
    EXPECT_NE(Message().find(GetParam() == "English" ? "unavailable" : "indisponível"), std::string::npos)
        << Message();
}

TEST_P(PanelLoginTest, TabMovesToTheNextFieldAndReturnSendsTheForm) {
    StartServer();
    server->SignedInAccount("dora@example.com", "dora's password");
    MakePanel();
    Press(panel->LogInBtn);
    // A key is held for one frame and released for another, so that two presses of Tab in a row
    // count as two.
    auto press = [&](platform::Key key) {
        platform::Input::KeyDown(key);
        engine->Frame();
        platform::Input::KeyUp(key);
        engine->Frame();
    };
    // The whole text arrives in one event and goes to whichever field has the focus, which is how
    // the test sees where Tab went.
    auto type = [&](const std::string& text) {
        platform::Input::TextTyped(text);
        engine->Frame();
    };
    // Typing needs a focused field, so the first one is activated by code, and the frame after it
    // lets that take effect.
    panel->login_EmailInputField->ActivateInputField();
    engine->Frame();
    type("dora@example.com");
    press(platform::Key::Tab);
    type("dora's password");
    EXPECT_EQ(panel->login_EmailInputField->GetText(), "dora@example.com") << "the password stays out of it";
    EXPECT_EQ(panel->login_PasswordInputField->GetText(), "dora's password");
    EXPECT_TRUE(panel->login_PasswordInputField->IsFocused());
    // Tab from the last field goes round to the first.
    press(platform::Key::Tab);
    EXPECT_TRUE(panel->login_EmailInputField->IsFocused());
    // The focus has gone round to the address, so one more Tab brings it back to the password and
    // Return is pressed from the last field.
    press(platform::Key::Tab);
    press(platform::Key::Return);
    AwaitResult();
    auto* manager = TavikModule::LoginManager::instance();
    // ASSERT, because the next line follows the pointer; on failure the panel's message tells why.
    ASSERT_TRUE(manager->currentLoggedUser) << Message();
    EXPECT_EQ(manager->currentLoggedUser->email, "dora@example.com");

    // The register form walks its three fields, and Return sends it (here: passwords that differ).
    Press(panel->LogOutBtn);
    Press(ButtonOf(SubPanel::CloseSession, "SignOut"));
    Press(panel->LogInBtn);
    Press(panel->loginForm->FindChild("Register"));
    panel->register_EmailInputField->ActivateInputField();
    engine->Frame();
    type("eva@example.com");
    press(platform::Key::Tab);
    type("long enough");
    press(platform::Key::Tab);
    type("not the same");
    // Two Tabs from the address have reached the third field, past the password.
    EXPECT_EQ(panel->register_RePasswordInputField->GetText(), "not the same");
    press(platform::Key::Return);
    // The warning is proof that Return sent the form. It needs no wait, as the passwords are
    // compared before anything goes to the server.
    EXPECT_TRUE(panel->wrongPasswordField->IsActiveSelf());
}

TEST_P(PanelLoginTest, TheSignOutAndTheQuitButtonsReadDifferently) {
    // Needs no panel: SetUp() has already loaded the table of the language under test.
    EXPECT_NE(Language::GetLang("account_btn_signOut"), Language::GetLang("Exit"));
}

// The value is also the ending of the test's name, where GoogleTest accepts only letters, digits
// and underscores. A further language would need its own words in the tests above, which take
// whatever is not "English" for Portuguese.
INSTANTIATE_TEST_SUITE_P(Languages, PanelLoginTest,
                         ::testing::Values(std::string("Portuguese"), std::string("English")),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace account_test
