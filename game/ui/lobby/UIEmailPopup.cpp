#include "game/ui/lobby/UIEmailPopup.h"

#include "framework/extension/ShuffleExtension.h"
#include "framework/sound/SoundManager.h"
#include "framework/toast/UIToastCanvas.h"
#include "framework/ui/UIInstanceManager.h"
#include "game/constants/SharedEnums.h"
#include "game/manager/DataManager.h"
#include "game/manager/SpriteManager.h"
#include "game/network/NetworkManager.h"
#include "game/ui/common/UIRewardPopup.h"
#include "game/services/EventManager.h"
#include "game/ui/lobby/UILobby.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"

#include <cstring>
#include <utility>

namespace {

// ---- the address check ----
// The same language as the widely published RFC 5322 pattern, searched anywhere in the text, but decided
// without backtracking: a match exists exactly when some at sign has a local part ending right before it
// and a domain starting right after it.

bool IsAtext(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c != 0 && std::strchr("!#$%&'*+/=?^_`{|}~-", c) != nullptr);
}

// Inside a quoted local part, unescaped.
bool IsQtext(unsigned char c)
{
    return (c >= 0x01 && c <= 0x08) || c == 0x0b || c == 0x0c || (c >= 0x0e && c <= 0x1f) || c == 0x21 || (c >= 0x23 && c <= 0x5b) || (c >= 0x5d && c <= 0x7f);
}

// After a backslash, in a quoted local part or an address literal.
bool IsEscaped(unsigned char c)
{
    return (c >= 0x01 && c <= 0x09) || c == 0x0b || c == 0x0c || (c >= 0x0e && c <= 0x7f);
}

// In an address literal's text, unescaped.
bool IsLiteralText(unsigned char c)
{
    return (c >= 0x01 && c <= 0x08) || c == 0x0b || c == 0x0c || (c >= 0x0e && c <= 0x1f) || (c >= 0x21 && c <= 0x7f);
}

bool IsLabelEnd(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsLabelInner(unsigned char c)
{
    return IsLabelEnd(c) || c == '-';
}

unsigned char At(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

// For each position, whether a quoted string ("...") ends there. A quoted string runs from its opening
// quote to the first quote that is not escaped, so each opening quote has one possible end.
std::vector<bool> QuotedStringEnds(std::string_view text)
{
    std::vector<bool> ends(text.size(), false);
    for (std::size_t open = 0; open < text.size(); ++open) {
        if (text[open] != '"')
            continue;
        std::size_t i = open + 1;
        while (i < text.size()) {
            unsigned char const c = At(text, i);
            if (c == '"') {
                ends[i] = true;
                break;
            }
            if (c == '\\' && i + 1 < text.size() && IsEscaped(At(text, i + 1)))
                i += 2;
            else if (IsQtext(c))
                ++i;
            else
                break;
        }
    }
    return ends;
}

// The end of an octet (0 to 255, at most three digits) that starts at i, or npos.
std::size_t OctetEnd(std::string_view text, std::size_t i)
{
    std::size_t end = i;
    int value = 0;
    while (end < text.size() && end - i < 4 && At(text, end) >= '0' && At(text, end) <= '9')
        value = value * 10 + (At(text, end++) - '0');
    return end == i || end - i > 3 || value > 255 ? std::string_view::npos : end;
}

// "[a.b.c.d]" or "[a.b.c.tag:text]", starting at the bracket.
bool AddressLiteralStartsAt(std::string_view text, std::size_t i)
{
    ++i;
    for (int part = 0; part < 3; ++part) {
        std::size_t const end = OctetEnd(text, i);
        if (end == std::string_view::npos || end >= text.size() || text[end] != '.')
            return false;
        i = end + 1;
    }
    if (std::size_t const end = OctetEnd(text, i); end != std::string_view::npos && end < text.size() && text[end] == ']')
        return true;
    std::size_t tag = i;
    while (tag < text.size() && IsLabelInner(At(text, tag)))
        ++tag;
    if (tag == i || tag >= text.size() || text[tag] != ':' || !IsLabelEnd(At(text, tag - 1)))
        return false;
    // At least one character or escape, then a closing bracket (which may itself stand in the text).
    std::size_t const start = tag + 1;
    std::vector<bool> reached(text.size() + 2, false);
    reached[start] = true;
    for (std::size_t p = start; p < text.size(); ++p) {
        if (!reached[p])
            continue;
        if (p > start && text[p] == ']')
            return true;
        if (IsLiteralText(At(text, p)))
            reached[p + 1] = true;
        if (text[p] == '\\' && p + 1 < text.size() && IsEscaped(At(text, p + 1)))
            reached[p + 2] = true;
    }
    return false;
}

// Dotted labels ("example.com", at least two) or an address literal, starting at i.
bool DomainStartsAt(std::string_view text, std::size_t i)
{
    if (i >= text.size())
        return false;
    if (text[i] == '[')
        return AddressLiteralStartsAt(text, i);
    if (!IsLabelEnd(At(text, i)))
        return false;
    std::size_t end = i;
    while (end < text.size() && IsLabelInner(At(text, end)))
        ++end;
    // The first label must end in a letter or digit before its dot; any letter or digit after the dot is
    // a second label.
    return end + 1 < text.size() && text[end] == '.' && IsLabelEnd(At(text, end - 1)) && IsLabelEnd(At(text, end + 1));
}

std::string_view Trim(std::string_view text)
{
    auto const blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

UIEmailPopup* Alive(engine::Ref<UIEmailPopup> const& popup)
{
    UIEmailPopup* screen = popup.Get();
    return screen && !screen->GetSceneObject().IsDestroyPending() ? screen : nullptr;
}

}

bool UIEmailPopup::IsValidEmailFormat(std::string_view email)
{
    if (email.size() > kMAX_INPUT_LENGTH)
        return false;
    std::string_view const text = Trim(email);
    if (text.empty())
        return false;
    std::vector<bool> const quotedEnds = QuotedStringEnds(text);
    for (std::size_t at = 1; at < text.size(); ++at) {
        if (text[at] != '@')
            continue;
        bool const local = IsAtext(At(text, at - 1)) || quotedEnds[at - 1];
        if (local && DomainStartsAt(text, at + 1))
            return true;
    }
    return false;
}

// ---- life cycle ----

void UIEmailPopup::Initialization()
{
    SUI::Initialization();
    Hide();
}

void UIEmailPopup::UpdateUI()
{
    Show();
    UpdateImage();
}

void UIEmailPopup::DisposeObject()
{
    StopImageDirection();
    SUI::DisposeObject();
}

void UIEmailPopup::OnDestroy()
{
    for (auto* sequence : { &m_SequenceOfImage, &m_SequenceOfEscape })
        if (auto running = std::exchange(*sequence, nullptr))
            running->Kill();
}

// ---- slideshow ----

void UIEmailPopup::UpdateImage()
{
    ShuffleImage();
    UpdateLogo();
    // The slide in front is shown and the others wait hidden for their turn.
    for (std::size_t i = 0; i < m_ArrayOfImageInfo.size(); ++i) {
        if (engine::SceneObject* slide = m_ArrayOfImageInfo[i].m_Object.Get())
            slide->SetActive(i == 0);
        if (engine::CanvasGroup* group = m_ArrayOfImageInfo[i].m_Canvas.Get())
            group->SetAlpha(i == 0 ? 1.0F : 0.0F);
    }
    m_ImageNumber = 0;
    PlayImageDirection();
}

void UIEmailPopup::ShuffleImage()
{
    Varnock::ShuffleExtension::Shuffle(m_ArrayOfImageInfo);
}

void UIEmailPopup::UpdateLogo()
{
    for (ImageInfo const& slide : m_ArrayOfImageInfo)
        if (engine::Image* logo = slide.m_Logo.Get())
            SpriteManager::Instance().UpdateLocalizationImage(*logo, kLOGO_SPRITE, true);
}

void UIEmailPopup::PlayImageDirection()
{
    StopRoutine(m_Cts);
    m_Cts = StartRoutine(LoopImage(m_Interval));
}

void UIEmailPopup::StopImageDirection()
{
    if (m_SequenceOfImage && !m_SequenceOfImage->IsComplete())
        m_SequenceOfImage->Complete();
    StopRoutine(m_Cts);
}

engine::Routine UIEmailPopup::LoopImage(float interval)
{
    for (;;) {
        DirectionMainImage();
        co_await engine::WaitSeconds { interval };
    }
}

void UIEmailPopup::DirectionMainImage()
{
    std::size_t const count = m_ArrayOfImageInfo.size();
    if (count == 0)
        return;
    ImageInfo const previous = m_ArrayOfImageInfo[static_cast<std::size_t>(m_ImageNumber) % count];
    m_ImageNumber = static_cast<int>((static_cast<std::size_t>(m_ImageNumber) + 1) % count);
    ImageInfo const next = m_ArrayOfImageInfo[static_cast<std::size_t>(m_ImageNumber)];
    if (m_SequenceOfImage && !m_SequenceOfImage->IsComplete())
        m_SequenceOfImage->Complete();
    auto sequence = engine::Tweens::NewSequence();
    sequence->SetTarget(*this);
    m_SequenceOfImage = sequence;
    if (count == 1) {
        // One slide fades out and back in on itself, and stays shown.
        if (engine::SceneObject* slide = next.m_Object.Get())
            slide->SetActive(true);
        if (engine::CanvasGroup* group = next.m_Canvas.Get()) {
            sequence->Append(engine::DOFade(*group, 0, m_Duration / 2));
            sequence->Append(engine::DOFade(*group, 1, m_Duration / 2));
        }
        return;
    }
    if (engine::CanvasGroup* group = previous.m_Canvas.Get())
        sequence->Join(engine::DOFade(*group, 0, m_Duration));
    if (engine::SceneObject* slide = next.m_Object.Get())
        slide->SetActive(true);
    if (engine::CanvasGroup* group = next.m_Canvas.Get()) {
        group->SetAlpha(0);
        group->GetTransform().SetAsLastSibling();
        auto fadeIn = engine::DOFade(*group, 1, m_Duration);
        engine::Ref<engine::SceneObject> outgoing = previous.m_Object;
        fadeIn->OnComplete([outgoing] {
            if (engine::SceneObject* slide = outgoing.Get())
                slide->SetActive(false);
        });
        sequence->Join(fadeIn);
    }
}

// ---- controls ----

void UIEmailPopup::OnTouchPrivacyPolicy()
{
    Varnock::SoundManager::Instance().PlayEffect(kSFX::TAB, 1);
    if (m_PrivacyEvent)
        m_PrivacyEvent->OnTouchPrivacy();
}

void UIEmailPopup::Toast(int textCode)
{
    if (UIToastCanvas* toasts = UIToastCanvas::Instance())
        toasts->ShowToast(textCode, false);
}

void UIEmailPopup::OnTouchConfirm()
{
    if (m_IsTouch || m_SequenceOfEscape)
        return;
    engine::Toggle const* consent = m_Toggle.Get();
    std::string const address = m_InputField ? m_InputField->Text() : std::string();
    if (!consent || !consent->IsOn() || !IsValidEmailFormat(address)) {
        Toast(kTEXT_CHECK_ADDRESS);
        return;
    }
    m_IsTouch = true;
    engine::Ref<UIEmailPopup> self(this);
    // The address goes as typed, blanks and all.
    NetworkManager::Instance().ReqPromotion(address, [self](bool failed, bool transportError, auto const&) {
        // A reply after the popup closed (or while it closes) has nobody to tell.
        if (UIEmailPopup* popup = Alive(self); popup && !popup->IsClosing())
            popup->OnPromotionReply(failed, transportError);
    });
}

void UIEmailPopup::OnPromotionReply(bool failed, bool transportError)
{
    m_IsTouch = false;
    if (transportError) {
        Toast(kTEXT_NETWORK);
        return;
    }
    if (failed) {
        // The server stores an address that is already registered and says so as a success: a refusal is
        // a real one, and the player may correct the address and try again.
        Toast(kTEXT_CHECK_ADDRESS);
        return;
    }
    Toast(kTEXT_REGISTERED);
    EventManager::Instance().AppEvent(EventManager::kPROMO_EMAIL);
    DataManager::Instance().SetIsPromotionEmailRegistered(true);
    UIInstanceManager::Instance().Notify<UILobby>(UILobby::kNOTIFY::UpdateEmailPromotion);
    OnEscapeEvent();
}

void UIEmailPopup::OnEscape()
{
    if (m_SequenceOfEscape)
        return;
    Varnock::SoundManager::Instance().PlayEffect(kSFX::CANCEL, 1);
    m_SequenceOfEscape = UIRewardPopup::JoinAnimations(*this, m_TweenAnimations, true);
    engine::Ref<UIEmailPopup> self(this);
    m_SequenceOfEscape->OnComplete([self] {
        UIEmailPopup* popup = self.Get();
        if (!popup)
            return;
        UIInstanceManager::Instance().Destroy<UIEmailPopup>();
        popup->m_SequenceOfEscape = nullptr;
    });
    m_SequenceOfEscape->Play();
}
