/*
 * Plays the full-screen cards of a turn and hands control back when one has finished. A launch
 * through the manager stores the caller's continuation, picks a card by type and gives it a
 * callback into the manager. The card then switches itself on and starts its animation. The clip's
 * end event, or a skip, switches the card off and calls that callback, which runs the stored
 * continuation. A continuation may launch the next card from inside this chain, so callbacks are
 * copied before they are called. The two colour conversions shade the bands of the box card.
 */
#include "match/transitions.h"

#include <algorithm>
#include <cmath>

#include "board_world/board_art.h"
#include "front_end/common/game_settings.h"
#include "front_end/common/game_sprites.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "front_end/sound/sound_system.h"
#include "panels/panel_kit.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

// ---------------------------------------------------------------------------------------------
// Colours

void RgbToHsv(const platform::Color& color, float& h, float& s, float& v) {
    const float maximum = std::max({color.r, color.g, color.b});
    const float minimum = std::min({color.r, color.g, color.b});
    const float delta = maximum - minimum;
    v = maximum;
    s = maximum > 0.0f ? delta / maximum : 0.0f;
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    // The hue is counted in sixths of the circle from the strongest channel: red at 0, green at 2,
    // blue at 4. For (1, 0, 0.5) the sector is -0.5, so h is about -0.083 and is wrapped to 0.917
    // below.
    float sector;
    if (maximum == color.r)
        sector = (color.g - color.b) / delta;
    else if (maximum == color.g)
        sector = 2.0f + (color.b - color.r) / delta;
    else
        sector = 4.0f + (color.r - color.g) / delta;
    h = sector / 6.0f;
    if (h < 0.0f)
        h += 1.0f;
}

platform::Color HsvToRgb(float h, float s, float v, float alpha) {
    // Callers may pass a value already lowered below 0, as the darker bands do; it ends as black
    // instead of negative channels.
    v = std::clamp(v, 0.0f, 1.0f);
    s = std::clamp(s, 0.0f, 1.0f);
    h = h - std::floor(h);
    const float scaled = h * 6.0f;
    // A tiny negative hue can round to exactly 1 after the wrap, making scaled 6; the remainder
    // brings it back to sector 0. For h 0.5 with s and v 1, the sector is 3, p is 0 and q is 1,
    // which gives cyan.
    const int sector = static_cast<int>(scaled) % 6;
    const float f = scaled - std::floor(scaled);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
        case 0:
            return {v, t, p, alpha};
        case 1:
            return {q, v, p, alpha};
        case 2:
            return {p, v, t, alpha};
        case 3:
            return {p, q, v, alpha};
        case 4:
            return {t, p, v, alpha};
        default:
            return {v, p, q, alpha};
    }
}

// ---------------------------------------------------------------------------------------------
// PanelTransitionBase

void PanelTransitionBase::Awake() {
    // An animator assigned beforehand is kept. The clip reaches the code through the two event
    // names below, so they must match the names in the clip.
    if (!animator)
        animator = GetGameObject()->GetComponent<platform::Animator>();
    if (animator) {
        animator->AddEventHandler("TransitionEnded",
                                  [this](const platform::AnimationEvent&) { TransitionEnded(); });
        animator->AddEventHandler(
            "PlaySound", [this](const platform::AnimationEvent& event) { PlaySound(event.stringParameter); });
    }
}

void PanelTransitionBase::Launch(std::function<void()> onEnded) {
    // Counted before anything else, so that a SkipToEnd in progress can tell that its card was
    // launched again from the continuation.
    ++launches_;
    GetGameObject()->SetActive(true);
    OnEnded = std::move(onEnded);
    if (animator) {
        animator->SetSpeed(SpeedFor(computersTurn));
        animator->SetTrigger("Show");
    }
    GetGameObject()->SetAsLastSibling();
}

// Gives 1 at the normal pace whoever plays; at the fast pace 3 for a person's turn and 5 for a
// computer's.
float PanelTransitionBase::SpeedFor(bool computers) {
    return !GameSettings::FastPace() ? 1.0f : computers ? kFastComputerSpeed : kFastSpeed;
}

// A card that does not override this overload ignores the player and just plays.
void PanelTransitionBase::Launch(std::function<void()> onEnded, const BryPlayer*) {
    Launch(std::move(onEnded));
}

void PanelTransitionBase::Launch(std::function<void()> onEnded, const BryBoardBox*) {
    Launch(std::move(onEnded));
}

void PanelTransitionBase::TransitionEnded() {
    // The card is switched off before the continuation runs. In the other order, a continuation
    // that launched this same card would see it switched off again at once.
    GetGameObject()->SetAsFirstSibling();
    GetGameObject()->SetActive(false);
    if (OnEnded) {
        // A new launch assigns OnEnded, which would destroy the function while it is still
        // running; the copy keeps it alive.
        const std::function<void()> next = OnEnded;  // it may launch this card again
        next();
    }
}

bool PanelTransitionBase::IsPlaying() const {
    return GetGameObject()->IsActiveSelf();
}

bool PanelTransitionBase::SkipToEnd() {
    if (!IsPlaying())
        return false;
    if (!animator) {
        TransitionEnded();
        return true;
    }
    // A card just launched enters its clip in the first step and plays it out in the next; the
    // clip's end event ends the card (and may launch it again, which is not played here).
    constexpr float kWholeClip = 3600.0f;
    const long launches = launches_;
    // Stops as soon as the card has ended or was launched anew. In the second case it is playing
    // again, and only the changed count shows that this is another run.
    for (int i = 0; i < 4 && IsPlaying() && launches == launches_; ++i)
        animator->Advance(kWholeClip);
    // If four steps did not bring the end event, the card is ended by hand, so the turn still goes
    // on.
    if (IsPlaying() && launches == launches_)
        TransitionEnded();
    return true;
}

void PanelTransitionBase::PlaySound(const std::string& soundName) {
    if (SoundSystem* sound = SoundSystem::Get())
        sound->PlaySound(soundName);
}

// ---------------------------------------------------------------------------------------------
// The two cards

void TransitionYourTurn::Launch(std::function<void()> onEnded, const BryPlayer* player) {
    PanelTransitionBase::Launch(std::move(onEnded));
    // Without a player the card still plays, with the name, face and colour it last had.
    if (!player)
        return;
    if (PlayerName)
        PlayerName->SetText(player->Name);
    if (playerAvatar)
        playerAvatar->SetSprite(game_sprites::FaceSprite(player->sprite));
    if (AvatarBackColor)
        AvatarBackColor->SetColor(game_sprites::ToColor(player->ColorapplicationIdentifier));
}

void TransitionBoxResult::Launch(std::function<void()> onEnded, const BryBoardBox* box) {
    PanelTransitionBase::Launch(std::move(onEnded));
    if (!box)
        return;
    if (Title)
        Title->SetText(Language::GetLang(box->Title));
    platform::Color color = platform::Color::White();
    if (content) {
        color = game_sprites::ToColor(content->GetColor(box->BoxType));
    }
    // The box type's picture, also for the types the road shows without one (a plain box).
    if (Icon) {
        platform::SpritePtr picture =
            content ? board_art::BoxIconSprite(content->GetSpriteForBoardBox(box->BoxType)) : nullptr;
        // Without a catalogue, or when it has no picture for the type, the panels' own icon is
        // used.
        Icon->SetSprite(picture ? picture : panel_kit::BoxTypeIcon(box->BoxType));
    }
    // The band keeps the box type's colour, a shade darker where its title would not read on it.
    color = style::ReadableFill(color);
    if (Title)
        Title->SetColor(style::TextOn(color));
    float h = 0.0f, s = 0.0f, v = 0.0f;
    RgbToHsv(color, h, s, v);
    if (Middle)
        Middle->SetColor(color);
    // Hue and saturation stay and the value drops: a middle band of value 0.8 gets 0.7 above and
    // below, and 0.6 at the very bottom.
    const platform::Color darker = HsvToRgb(h, s, v - 0.1f, color.a);
    if (Top)
        Top->SetColor(darker);
    if (Bottom)
        Bottom->SetColor(darker);
    if (BottomBottom)
        BottomBottom->SetColor(HsvToRgb(h, s, v - 0.2f, color.a));
}

// ---------------------------------------------------------------------------------------------
// TransitionsManager

void TransitionsManager::Awake() {
    Transitions = GetGameObject()->GetComponentsInChildren<PanelTransitionBase>(true);
    instance = this;
    for (PanelTransitionBase* card : Transitions)
        card->GetGameObject()->SetActive(false);
}

void TransitionsManager::OnDestroy() {
    // A manager that woke later may have taken over the instance; destroying the older one must
    // not clear it.
    if (instance == this)
        instance = nullptr;
}

PanelTransitionBase* TransitionsManager::FirstOfType(PanelTransitionBase::TransitionType type) const {
    for (PanelTransitionBase* card : Transitions) {
        if (card && card->type == type)
            return card;
    }
    return nullptr;
}

// The type of the last pointer picks between this overload and the box one, so a bare nullptr is
// ambiguous and does not compile.
void TransitionsManager::Launch(PanelTransitionBase::TransitionType type, std::function<void()> OnEnded,
                                const BryPlayer* playerModel, bool computersTurn) {
    ToCallOnTransitionEnded = std::move(OnEnded);
    if (PanelTransitionBase* card = FirstOfType(type)) {
        // Set before the launch, because the card reads it there to choose its speed.
        card->computersTurn = computersTurn;
        card->Launch([this] { TransitionEnded(); }, playerModel);
    }
}

void TransitionsManager::Launch(PanelTransitionBase::TransitionType type, std::function<void()> OnEnded,
                                const BryBoardBox* box, bool computersTurn) {
    ToCallOnTransitionEnded = std::move(OnEnded);
    if (PanelTransitionBase* card = FirstOfType(type)) {
        card->computersTurn = computersTurn;
        card->Launch([this] { TransitionEnded(); }, box);
    }
}

bool TransitionsManager::SkipUnderway() {
    for (PanelTransitionBase* card : Transitions) {
        // Returns after the first card skipped. Its continuation may have launched another card
        // further down the list, and going on would skip that one too.
        if (card && card->SkipToEnd())
            return true;
    }
    return false;
}

void TransitionsManager::TransitionEnded() {
    if (ToCallOnTransitionEnded) {
        // The continuation often launches the next card through this manager, which replaces the
        // stored function; the copy survives that.
        const std::function<void()> next = ToCallOnTransitionEnded;
        next();
    } else {
        platform::Log::Warning("Called Transition Ended, But Callback is null");
    }
}
