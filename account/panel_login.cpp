/*
 * Builds the menu's account corner and the sign-in panel in code, and turns the panel's buttons
 * and the Return key into calls on LoginManager. The outcomes come back as the manager's events,
 * whose handlers show a result message or switch the corner between its signed-in and signed-out
 * state. OpenPanel shows one sub-panel by its index in panels, which is also its SubPanel value.
 * Subscriptions are made when the panel is enabled and dropped when it is disabled or destroyed,
 * so a caller that needs events while it is hidden must subscribe after Create and before Init.
 */
#include "account/panel_login.h"

#include "account/image_downloader.h"
#include "account/login_manager.h"
#include "account/tavik_manager.h"
#include "front_end/common/key_roles.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/scene_object.h"
#include "platform/facebook/facebook.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

using TavikModule::LoginManager;
using TavikModule::User;

namespace {

using platform::SceneObject;

constexpr glm::vec2 kCardSize = {1000.0f, 840.0f};
constexpr glm::vec2 kFieldSize = {720.0f, style::kFieldHeight};
constexpr platform::Color kFacebookBlue = platform::Color::FromHex(0x3B5998);

// Places a rectangle by its centre, measured from its parent's centre. With both anchors on one
// point the size delta is the size itself: a title 80 high at y 350 spans 310 to 390, inside a
// card whose top edge is at 420.
void Place(platform::RectTransform* rect, glm::vec2 position, glm::vec2 size) {
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
}

platform::RectTransform* RectOf(const platform::Component* component) {
    return component->GetGameObject()->GetComponent<platform::RectTransform>();
}

// Makes a centred, wrapped label from a language key. An empty key skips the lookup and gives an
// empty label, for texts that are set later, such as the player's name.
platform::Text* Label(const std::string& name, SceneObject* parent, const std::string& key, int size,
                      bool bold, const platform::Color& color, glm::vec2 position, glm::vec2 box) {
    platform::Text* text = platform::ui::CreateText(
        name, parent, key.empty() ? "" : Language::ExpandEscapes(Language::GetLang(key)), size);
    text->SetBold(bold);
    text->SetColor(color);
    text->SetAlignment(platform::TextAnchor::MiddleCenter);
    text->SetWrap(true);
    // Label boxes may overlap buttons: the sign-in title spans x -430 to 430 and the Close button
    // beside it 280 to 460. Without this the label could take clicks.
    text->SetRaycastTarget(false);
    Place(RectOf(text), position, box);
    return text;
}

platform::Button* StyledButton(const std::string& name, SceneObject* parent, const std::string& key,
                               const platform::Color& color, glm::vec2 position, glm::vec2 size) {
    platform::Button* button = platform::ui::CreateButton(name, parent, Language::GetLang(key), size);
    style::StyleButton(button, color);
    if (SceneObject* child = button->GetGameObject()->FindChild("Text"))
        child->GetComponent<platform::Text>()->SetFontSize(style::kBodySize);
    Place(RectOf(button), position, size);
    key_roles::Apply(button);
    return button;
}

platform::InputField* Field(const std::string& name, SceneObject* parent, const std::string& placeholderKey,
                            float y, bool password) {
    platform::InputField* field =
        platform::ui::CreateInputField(name, parent, Language::GetLang(placeholderKey), kFieldSize);
    auto* image = field->GetGameObject()->GetComponent<platform::Image>();
    image->SetSprite(style::ButtonSprite());
    image->SetType(platform::Image::Type::Sliced);
    image->SetColor(style::kPaperDim);
    if (password)
        field->SetContentType(platform::InputField::ContentType::Password);
    field->SetCharacterLimit(254);
    if (platform::Text* text = field->TextComponent()) {
        text->SetColor(style::kInk);
        text->SetFontSize(style::kBodySize);
    }
    if (platform::Text* hint = field->Placeholder()) {
        hint->SetColor(style::kInkSoft);
        hint->SetFontSize(style::kBodySize);
    }
    Place(RectOf(field), {0.0f, y}, kFieldSize);
    return field;
}

// Makes a sub-panel that fills the card, with its heading. The child's name "Title" matters:
// Create looks it up to fill resultTitle.
SceneObject* SubPanelObject(const std::string& name, SceneObject* card, const std::string& titleKey) {
    platform::RectTransform* rect = platform::ui::CreateElement(name, card, kCardSize);
    platform::ui::Stretch(rect);
    Label("Title", rect->GetGameObject(), titleKey, style::kHeadingSize, true, style::kInk, {0.0f, 350.0f},
          {860.0f, 80.0f});
    return rect->GetGameObject();
}

}  // namespace

// Builds the whole tree and returns the panel hidden, with its sub-panels off and the pointers to
// its parts filled in. The corner is a sibling of the panel and not its child, so it stays visible
// while the panel is inactive.
PanelLogin* PanelLogin::Create(SceneObject* canvas) {
    // The menu's corner: the player's picture and name, and the sign-in / sign-out buttons.
    platform::RectTransform* corner = platform::ui::CreateElement("Account", canvas, {640.0f, 120.0f});
    corner->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    corner->SetPivot({1.0f, 1.0f});
    corner->SetAnchoredPosition({-style::kPadding, -style::kPadding});
    platform::Image* avatar = platform::ui::CreateImage("PlayerAvatar", corner->GetGameObject(),
                                                        style::kPaperDim, style::CircleSprite());
    Place(avatar->GetRectTransform(), {-270.0f, 0.0f}, {100.0f, 100.0f});
    avatar->SetRaycastTarget(false);
    platform::Text* name = Label("PlayerName", corner->GetGameObject(), "", style::kSmallSize, true,
                                 style::kInk, {-150.0f, -70.0f}, {340.0f, 40.0f});
    platform::Button* logIn = StyledButton("LogInBtn", corner->GetGameObject(), "account_btn_signIn",
                                           style::kPrimary, {60.0f, 0.0f}, {340.0f, 90.0f});
    // Has the same place and size as the sign-in button, so one of the two must be hidden; Create
    // starts with this one off.
    platform::Button* logOut = StyledButton("LogOutBtn", corner->GetGameObject(), "account_btn_signOut",
                                            style::kDanger, {60.0f, 0.0f}, {340.0f, 90.0f});

    // The panel: a shade over the canvas that takes the clicks meant for the menu, and its card.
    platform::Image* shade = platform::ui::CreateImage("PanelLogin", canvas, style::kShade);
    platform::ui::Stretch(shade->GetRectTransform());
    SceneObject* root = shade->GetGameObject();
    PanelLogin* panel = root->AddComponent<PanelLogin>();
    platform::Image* card = platform::ui::CreateImage("Panel", root, style::kPaper, style::PanelSprite());
    card->SetType(platform::Image::Type::Sliced);
    Place(card->GetRectTransform(), {0.0f, 0.0f}, kCardSize);
    SceneObject* c = card->GetGameObject();

    panel->LogInBtn = logIn->GetGameObject();
    panel->LogOutBtn = logOut->GetGameObject();
    panel->playerName = name;
    panel->playerAvatar = avatar;
    panel->img_defaultAvatar = style::CircleSprite();
    // The handlers hold a bare pointer, so the panel must live as long as these corner buttons,
    // which aren't its children.
    logIn->OnClick().Subscribe([panel] { panel->OpenLoginPanel(); });
    logOut->OnClick().Subscribe([panel] { panel->OpenCloseSessionPanel(); });

    // Sign in.
    SceneObject* login = SubPanelObject("Login", c, "account_title_signIn");
    StyledButton("Close", login, "account_btn_close", style::kInkSoft, {370.0f, 350.0f}, {180.0f, 70.0f})
        ->OnClick()
        .Subscribe([panel] { panel->ClosePanel(static_cast<int>(SubPanel::Login)); });
    // The sign-in controls sit on an element of their own so that RefreshAvailability can hide
    // them together, while the title and the Close button stay.
    platform::RectTransform* form = platform::ui::CreateElement("Form", login, kCardSize);
    platform::ui::Stretch(form);
    SceneObject* f = form->GetGameObject();
    panel->loginForm = f;
    panel->login_EmailInputField = Field("Email", f, "account_email", 210.0f, false);
    panel->login_PasswordInputField = Field("Password", f, "account_password", 110.0f, true);
    StyledButton("SignIn", f, "account_btn_signIn", style::kPrimary, {0.0f, -10.0f}, {520.0f, 96.0f})
        ->OnClick()
        .Subscribe([panel] { panel->LogInWithEmail(); });
    panel->facebookButton =
        StyledButton("Facebook", f, "account_btn_facebook", kFacebookBlue, {0.0f, -125.0f}, {720.0f, 90.0f});
    panel->facebookButton->OnClick().Subscribe([panel] { panel->LogInWithFB(); });
    StyledButton("Register", f, "account_btn_register", style::kSuccess, {-190.0f, -250.0f}, {340.0f, 84.0f})
        ->OnClick()
        .Subscribe([panel] { panel->OpenRegisterPanel(); });
    StyledButton("Forgot", f, "account_btn_forgot", style::kInkSoft, {190.0f, -250.0f}, {340.0f, 84.0f})
        ->OnClick()
        .Subscribe([panel] { panel->OpenPassRecoveryPanel(); });
    // A child of login and not of the form, since it is shown when the form is hidden.
    panel->notAvailableText = Label("NotAvailable", login, "account_notAvailable", style::kBodySize, false,
                                    style::kInk, {0.0f, 20.0f}, {820.0f, 420.0f});

    // Register.
    SceneObject* reg = SubPanelObject("Register", c, "account_title_register");
    panel->register_EmailInputField = Field("Email", reg, "account_email", 230.0f, false);
    panel->register_PasswordInputField = Field("Password", reg, "account_password", 130.0f, true);
    panel->register_RePasswordInputField = Field("RePassword", reg, "account_repeatPassword", 30.0f, true);
    panel->wrongPasswordField = Label("WrongPassword", reg, "account_passwordsDiffer", style::kSmallSize,
                                      true, style::kDanger, {0.0f, -45.0f}, {820.0f, 50.0f})
                                    ->GetGameObject();
    StyledButton("Create", reg, "account_btn_register", style::kSuccess, {0.0f, -130.0f}, {520.0f, 96.0f})
        ->OnClick()
        .Subscribe([panel] { panel->RegisterUserOnQvs(); });
    StyledButton("Terms", reg, "account_terms", style::kInkSoft, {-220.0f, -245.0f}, {430.0f, 70.0f})
        ->OnClick()
        .Subscribe([panel] { panel->OpenTermsAndConditions(); });
    StyledButton("Privacy", reg, "account_privacy", style::kInkSoft, {220.0f, -245.0f}, {430.0f, 70.0f})
        ->OnClick()
        .Subscribe([panel] { panel->OpenPrivacyPolitics(); });
    StyledButton("Back", reg, "account_btn_back", style::kPrimary, {0.0f, -345.0f}, {300.0f, 80.0f})
        ->OnClick()
        .Subscribe([panel] { panel->ClosePanel(static_cast<int>(SubPanel::Register)); });

    // Sign out.
    SceneObject* close = SubPanelObject("CloseSession", c, "account_title_signOut");
    Label("Question", close, "account_signOutQuestion", style::kBodySize, false, style::kInk, {0.0f, 120.0f},
          {820.0f, 160.0f});
    StyledButton("SignOut", close, "account_btn_signOut", style::kDanger, {0.0f, -60.0f}, {520.0f, 96.0f})
        ->OnClick()
        .Subscribe([panel] { panel->Logout(); });
    // Passes Login and not CloseSession: ClosePanel then hides the whole panel and gives the menu
    // back, where CloseSession would bring up the sign-in sub-panel.
    StyledButton("Back", close, "account_btn_back", style::kPrimary, {0.0f, -190.0f}, {300.0f, 80.0f})
        ->OnClick()
        .Subscribe([panel] { panel->ClosePanel(static_cast<int>(SubPanel::Login)); });

    // Recover the password.
    SceneObject* recover = SubPanelObject("RecoverPass", c, "account_title_recover");
    Label("Text", recover, "account_recoverText", style::kBodySize, false, style::kInk, {0.0f, 200.0f},
          {820.0f, 160.0f});
    panel->restore_RestorePassweordEmail = Field("Email", recover, "account_email", 50.0f, false);
    StyledButton("Send", recover, "account_btn_send", style::kPrimary, {0.0f, -80.0f}, {520.0f, 96.0f})
        ->OnClick()
        .Subscribe([panel] { panel->RestorePassword(); });
    StyledButton("Back", recover, "account_btn_back", style::kInkSoft, {0.0f, -210.0f}, {300.0f, 80.0f})
        ->OnClick()
        .Subscribe([panel] { panel->ClosePanel(static_cast<int>(SubPanel::RecoverPass)); });

    // The result of a call.
    SceneObject* result = SubPanelObject("Error", c, "");
    panel->resultTitle = result->FindChild("Title")->GetComponent<platform::Text>();
    panel->resultMessage =
        Label("Message", result, "", style::kBodySize, false, style::kInk, {0.0f, 80.0f}, {820.0f, 300.0f});
    StyledButton("Ok", result, "account_btn_ok", style::kPrimary, {0.0f, -200.0f}, {300.0f, 90.0f})
        ->OnClick()
        .Subscribe([panel] { panel->ClosePanel(static_cast<int>(SubPanel::Error)); });

    // SubPanel values are used as indexes into this list, so its order must match the enum, and
    // Login must stay first: ClosePanel treats index 0 as the one that closes the whole panel.
    panel->panels = {login, reg, close, recover, result};
    for (SceneObject* sub : panel->panels)
        sub->SetActive(false);
    panel->wrongPasswordField->SetActive(false);
    logOut->GetGameObject()->SetActive(false);
    panel->RefreshAvailability();
    root->SetActive(false);
    return panel;
}

// Shows either the sign-in form or the notice, by whether the account is available. The Facebook
// button also needs an app id; without one it stays in place but can't be pressed, and its caption
// changes.
void PanelLogin::RefreshAvailability() {
    const bool available = TavikModule::TavikManager::Available();
    if (loginForm)
        loginForm->SetActive(available);
    if (notAvailableText)
        notAvailableText->GetGameObject()->SetActive(!available);
    if (facebookButton) {
        const bool facebook = !TavikModule::TavikManager::Config().facebookAppId.empty();
        facebookButton->SetInteractable(facebook);
        if (SceneObject* label = facebookButton->GetGameObject()->FindChild("Text"))
            label->GetComponent<platform::Text>()->SetText(
                Language::GetLang(facebook ? "account_btn_facebook" : "account_btn_facebookUnavailable"));
    }
}

// Returns the index of the first active sub-panel, or -1 when the panel is hidden or no sub-panel
// is active.
int PanelLogin::OpenSubPanel() const {
    // Tested first because hiding the root leaves the sub-panels' own flags set: after Logout the
    // sign-out sub-panel is still active in itself.
    if (!GetGameObject()->IsActiveSelf())
        return -1;
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (panels[i]->IsActiveSelf())
            return static_cast<int>(i);
    return -1;
}

// Empties the sign-in and registration fields, so that an address or password typed earlier isn't
// shown again. The recovery address isn't among those cleared.
void PanelLogin::OpenLoginPanel() {
    for (platform::InputField* field :
         {login_EmailInputField, login_PasswordInputField, register_EmailInputField,
          register_PasswordInputField, register_RePasswordInputField})
        if (field)
            field->SetText("");
    OpenPanel(SubPanel::Login);
}

// Shows one sub-panel and turns the others off in the same pass, so callers needn't close what was
// open. Activating a hidden root also brings OnEnable, which renews the subscriptions.
void PanelLogin::OpenPanel(SubPanel subPanel) {
    GetGameObject()->SetActive(true);
    for (std::size_t i = 0; i < panels.size(); ++i)
        panels[i]->SetActive(static_cast<int>(i) == static_cast<int>(subPanel));
}

// Closes one level. Index 0 hides the panel and gives the menu back; a higher one, such as 3 for
// password recovery, returns to the sign-in sub-panel. With five sub-panels, -1 or 5 does nothing.
void PanelLogin::ClosePanel(int panel) {
    if (panel < 0 || panel >= static_cast<int>(panels.size()))
        return;
    panels[static_cast<std::size_t>(panel)]->SetActive(false);
    if (panel > 0)
        panels[static_cast<std::size_t>(SubPanel::Login)]->SetActive(true);
    else
        GetGameObject()->SetActive(false);
}

// Starts a sign-in, whose outcome comes through OnQvsLogInSuccess or OnQvsLogInFailed. With either
// field empty nothing is sent and no message is shown.
void PanelLogin::LogInWithEmail() {
    const std::string email = login_EmailInputField->GetText();
    const std::string password = login_PasswordInputField->GetText();
    if (email.empty() || password.empty())
        return;
    if (LoginManager* manager = LoginManager::instance())
        manager->LogInQvs(email, password);
}

void PanelLogin::LogInWithFB() {
    if (LoginManager* manager = LoginManager::instance())
        manager->LogInFB();
}

// Sends the registration only when the two passwords are equal and not empty; otherwise the
// warning appears and the typed text stays for correction.
void PanelLogin::RegisterUserOnQvs() {
    const std::string password = register_PasswordInputField->GetText();
    if (password.empty() || password != register_RePasswordInputField->GetText()) {
        wrongPasswordField->SetActive(true);
        return;
    }
    if (LoginManager* manager = LoginManager::instance())
        manager->RegisterQvsUser(register_EmailInputField->GetText(), password);
}

void PanelLogin::RestorePassword() {
    const std::string email = restore_RestorePassweordEmail->GetText();
    if (email.empty())
        return;
    if (LoginManager* manager = LoginManager::instance())
        manager->RestorePassword(email);
}

void PanelLogin::Logout() {
    // LogOut is called while the panel is still active, because hiding it first would make
    // OnDisable drop the OnLogOut subscription that leads to SetNotLogged.
    if (LoginManager* manager = LoginManager::instance())
        manager->LogOut();
    // Signed out: the sign-out dialog has nothing left to ask.
    GetGameObject()->SetActive(false);
}

// Lists the fields whose focus lets Return send a sub-panel's form. The sign-out and result
// sub-panels get an empty list, so Update sends nothing for them.
std::vector<platform::InputField*> PanelLogin::FieldsOf(SubPanel subPanel) const {
    switch (subPanel) {
        case SubPanel::Login:
            return {login_EmailInputField, login_PasswordInputField};
        case SubPanel::Register:
            return {register_EmailInputField, register_PasswordInputField, register_RePasswordInputField};
        case SubPanel::RecoverPass:
            return {restore_RestorePassweordEmail};
        default:
            return {};
    }
}

// Calls the same method as the form's own button, so its checks of the input hold for the key too.
void PanelLogin::Submit(SubPanel subPanel) {
    switch (subPanel) {
        case SubPanel::Login:
            LogInWithEmail();
            break;
        case SubPanel::Register:
            RegisterUserOnQvs();
            break;
        case SubPanel::RecoverPass:
            RestorePassword();
            break;
        default:
            break;
    }
}

void PanelLogin::Update() {
    // In the forms Return sends the form, as the form's button would. (Tab goes to the next field,
    // Shift+Tab to the one before, through the keys' focus, as in every form.)
    const int open = OpenSubPanel();
    if (open < 0)
        return;
    const auto subPanel = static_cast<SubPanel>(open);
    const std::vector<platform::InputField*> fields = FieldsOf(subPanel);
    platform::InputSystem& input = platform::Input::System();
    const bool enter = input.KeyPressedThisFrame(platform::Key::Return) ||
                       input.KeyPressedThisFrame(platform::Key::KeypadEnter);
    if (!enter)
        return;
    int focused = -1;
    // A field counts if it has the focus now or had it at the last LateUpdate. When Return has
    // ended the editing before this Update, IsFocused is already false, but lastFocused_ still
    // names the field.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] && (fields[i]->IsFocused() || fields[i] == lastFocused_))
            focused = static_cast<int>(i);
    if (focused < 0)
        return;
    // Cleared before sending, so that one remembered focus can't send a form twice.
    lastFocused_ = nullptr;
    Submit(subPanel);
}

void PanelLogin::LateUpdate() {
    // Return also ends the field's editing, before or after this panel's Update: the field that
    // had the focus this frame is kept for the next one.
    lastFocused_ = nullptr;
    // The memory is already cleared at this point, so a closed panel leaves it null and a field of
    // an earlier form can't count later.
    const int open = OpenSubPanel();
    if (open < 0)
        return;
    for (platform::InputField* field : FieldsOf(static_cast<SubPanel>(open)))
        if (field && field->IsFocused())
            lastFocused_ = field;
}

void PanelLogin::OpenTermsAndConditions() {
    platform::device::OpenInBrowser(LoginManager::siteUrl() + "/terminosycondiciones");
}

void PanelLogin::OpenPrivacyPolitics() {
    platform::device::OpenInBrowser(LoginManager::siteUrl() + "/privacidad");
}

// Fills the tables that pair a status code with the language key of its message, one table for
// each ErrorEventType that handleErrorCode knows. They are assigned whole, so running this from
// both OnEnable and Init doesn't double the rows.
void PanelLogin::InitializeErrorCodesMap() {
    loginErrorMsg = {{"401", "logIn_txt_error_s_401"}, {"403", "logIn_txt_error_s_403"},
                     {"406", "logIn_txt_error_s_406"}, {"409", "logIn_txt_error_s_409"},
                     {"500", "logIn_txt_error_s_500"}, {"503", "logIn_txt_error_s_503"}};
    registerErrorMsg = {
        {"400", "logIn_txt_error_r_400"}, {"409", "logIn_txt_error_r_409"}, {"500", "logIn_txt_error_r_500"}};
    genericErrorMsg = {{"300", "logIn_txt_error_g_300"}, {"510", "logIn_txt_error_g_510"}};
}

// Turns an error text into a language key. The type selects the table, since one status can have
// different messages: 409 gives logIn_txt_error_s_409 for a sign-in and logIn_txt_error_r_409 for
// a registration. The first matching row wins, and a status that isn't in the table falls through
// to the last line.
std::string PanelLogin::handleErrorCode(const std::string& errorCode, ErrorEventType errorType) const {
    const std::vector<std::pair<std::string, std::string>>* table = nullptr;
    switch (errorType) {
        case ErrorEventType::Login:
            table = &loginErrorMsg;
            break;
        case ErrorEventType::Register:
            table = &registerErrorMsg;
            break;
        case ErrorEventType::Generic:
            table = &genericErrorMsg;
            break;
    }
    // No answer at all (the server is down, or the network): the server is unavailable, whatever
    // the call.
    if (errorCode.starts_with("no answer:"))
        return "logIn_txt_error_unreachable";
    // Comes after the no-answer test, because such a text could contain digits that look like a
    // status. A row matches when the text contains its code, as "HTTP/1.1 500" contains 500, or
    // when the text is itself part of the row's key; an empty text therefore gives the first row.
    if (table)
        for (const auto& [code, key] : *table)
            if (errorCode.find(code) != std::string::npos || key.find(errorCode) != std::string::npos)
                return key;
    return "Unknow Error";
}

// Shows the result of a call, not just an error: a successful password recovery uses it too.
// Escapes are expanded in the message but not in the title.
void PanelLogin::OpenErrorPanel(const std::string& errorTitle, const std::string& errorMsg) {
    resultTitle->SetText(errorTitle);
    resultMessage->SetText(Language::ExpandEscapes(errorMsg));
    OpenPanel(SubPanel::Error);
}

// Brings the panel into line with the account at the start. Without a manager, or with a player
// already signed in, it stops after the availability. Otherwise it may start the automatic
// sign-in, which reports through OnAutoLogIn, so the subscriptions must exist before this runs.
void PanelLogin::Init() {
    LoginManager* manager = LoginManager::instance();
    RefreshAvailability();
    if (!manager || manager->currentLoggedUser)
        return;
    if (LogOutBtn)
        LogOutBtn->SetActive(false);
    InitializeErrorCodesMap();
    if (TavikModule::TavikManager::Available())
        manager->AutoLogIn();
}

// A subscription already made by hand is kept, as SubscribedToEvents stops a second one.
void PanelLogin::OnEnable() {
    InitializeErrorCodesMap();
    SuscribeToLogInManager();
}

void PanelLogin::OnDisable() {
    UnsuscribeToLogInManager();
}

// Covers a panel that was subscribed while hidden; after OnDisable has done the work, the flag
// makes this call do nothing. The handlers capture this, so they mustn't outlive the panel.
void PanelLogin::OnDestroy() {
    UnsuscribeToLogInManager();
}

void PanelLogin::SuscribeToLogInManager() {
    LoginManager* manager = LoginManager::instance();
    // The flag keeps a second call from doubling the handlers. Without a manager it stays false,
    // so a later call can still succeed.
    if (SubscribedToEvents || !manager)
        return;
    const auto error = [](const char* key) { return Language::GetLang(key); };
    subscribedTo_ = manager;
    // UnsuscribeToLogInManager finds these by position, from 0 for OnFacebookLogInSuccess to 9 for
    // OnLogOut. An event added or moved here must be added or moved there too.
    subscriptions_ = {
        manager->OnFacebookLogInSuccess.Subscribe([this](const std::string& name, const std::string& fbId) {
            ClosePanel(static_cast<int>(SubPanel::Login));
            // Nothing is put between graphUrl and the id, so the configured value must end in a
            // slash: id 123 gives graphUrl followed by 123/picture and the size.
            const std::string picture =
                TavikModule::TavikManager::Config().graphUrl + fbId + "/picture?width=80&height=80";
            if (playerAvatar)
                ImageDownloader::GetImageByUrl(picture, playerAvatar);
            // Saved so that SetLoggedUser can show this picture when there is no Facebook session.
            platform::PlayerPrefs::SetString(FACEBOOK_PROFILE_PIC, picture);
            platform::PlayerPrefs::Save();
            if (playerName)
                playerName->SetText(name);
        }),
        manager->OnFacebookLogInFailed.Subscribe(
            [this, error] { OpenErrorPanel(error("logIn_title_error"), error("logIn_txt_error_r_500")); }),
        manager->OnQvsLogInSuccess.Subscribe([this](const User& user, const std::string&) {
            ClosePanel(static_cast<int>(SubPanel::Login));
            SetLoggedUser(user);
        }),
        manager->OnQvsLogInFailed.Subscribe([this, error](const std::string& e) {
            OpenErrorPanel(error("logIn_title_error"),
                           error(handleErrorCode(e, ErrorEventType::Login).c_str()));
        }),
        manager->OnQvsRegisterSuccess.Subscribe([this, error](const User& user, const std::string&) {
            OpenErrorPanel(error("last_register_step_title"), error("last_register_step_text"));
            SetLoggedUser(user);
        }),
        manager->OnQvsRegisterFailed.Subscribe([this, error](const std::string& e) {
            OpenErrorPanel(error("logIn_title_error"),
                           error(handleErrorCode(e, ErrorEventType::Register).c_str()));
        }),
        manager->OnQvsResetPasswordSuccess.Subscribe([this, error](const std::string&) {
            OpenErrorPanel(error("Congratulations"), error("MailSended"));
        }),
        manager->OnQvsResetPasswordFailed.Subscribe([this, error](const std::string& e) {
            OpenErrorPanel(error("logIn_title_error"),
                           error(handleErrorCode(e, ErrorEventType::Generic).c_str()));
        }),
        manager->OnAutoLogIn.Subscribe([this](const User& user) { OnAutoLogIn(user); }),
        manager->OnLogOut.Subscribe([this] { SetNotLogged(); }),
    };
    SubscribedToEvents = true;
}

void PanelLogin::UnsuscribeToLogInManager() {
    if (!SubscribedToEvents)
        return;
    SubscribedToEvents = false;
    // The manager may be gone already when the game ends.
    LoginManager* manager = subscribedTo_.Get();
    subscribedTo_ = {};
    if (!manager) {
        // The events went with the manager, so there is nothing left to unsubscribe from, just the
        // handles to drop.
        subscriptions_.clear();
        return;
    }
    manager->OnFacebookLogInSuccess.Unsubscribe(subscriptions_[0]);
    manager->OnFacebookLogInFailed.Unsubscribe(subscriptions_[1]);
    manager->OnQvsLogInSuccess.Unsubscribe(subscriptions_[2]);
    manager->OnQvsLogInFailed.Unsubscribe(subscriptions_[3]);
    manager->OnQvsRegisterSuccess.Unsubscribe(subscriptions_[4]);
    manager->OnQvsRegisterFailed.Unsubscribe(subscriptions_[5]);
    manager->OnQvsResetPasswordSuccess.Unsubscribe(subscriptions_[6]);
    manager->OnQvsResetPasswordFailed.Unsubscribe(subscriptions_[7]);
    manager->OnAutoLogIn.Unsubscribe(subscriptions_[8]);
    manager->OnLogOut.Unsubscribe(subscriptions_[9]);
    subscriptions_.clear();
}

void PanelLogin::OnAutoLogIn(const User& user) {
    SetLoggedUser(user);
}

// Switches the corner to its signed-in state, stores the user in the manager and hides the panel.
// The user is taken by value because its picture path may change below, and the changed copy is
// what becomes currentLoggedUser.
void PanelLogin::SetLoggedUser(User user) {
    if (LogInBtn)
        LogInBtn->SetActive(false);
    if (LogOutBtn)
        LogOutBtn->SetActive(true);
    if (playerName)
        playerName->SetText(user.nickName);
    if (playerAvatar) {
        // Without a Facebook session, a picture address saved from an earlier one replaces the
        // account's own. The test for "images", which DefaultPicture() contains, then applies to
        // whichever path is left, so the order of the two matters.
        if (!platform::facebook::Facebook::IsLoggedIn()) {
            if (platform::PlayerPrefs::HasKey(FACEBOOK_PROFILE_PIC))
                user.profilePicturePath = platform::PlayerPrefs::GetString(FACEBOOK_PROFILE_PIC);
            if (user.profilePicturePath.find("images") != std::string::npos)
                user.profilePicturePath = LoginManager::siteUrl() + "/img/usr-default.png";
        }
        // With an empty path no download starts and the avatar keeps the picture it has.
        if (!user.profilePicturePath.empty())
            ImageDownloader::GetImageByUrl(user.profilePicturePath, playerAvatar);
    }
    if (LoginManager* manager = LoginManager::instance())
        manager->currentLoggedUser = user;
    GetGameObject()->SetActive(false);
}

// Puts the corner back to its signed-out state, with an empty name and the default avatar.
// Resetting currentLoggedUser also lets a later Init go past its early return and try the
// automatic sign-in.
void PanelLogin::SetNotLogged() {
    if (LogOutBtn)
        LogOutBtn->SetActive(false);
    if (LogInBtn)
        LogInBtn->SetActive(true);
    if (playerName)
        playerName->SetText("");
    if (playerAvatar)
        playerAvatar->SetSprite(img_defaultAvatar);
    if (LoginManager* manager = LoginManager::instance())
        manager->currentLoggedUser.reset();
}
