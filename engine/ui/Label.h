#pragma once

#include "engine/core/StateChanges.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Texture;

// Rich text in a rectangle. The text is laid out and drawn into a texture of its own only when something
// that shows changes (text, style, size on screen, language); an unchanged label costs one quad a frame.
class Label : public Graphic {
public:
    using kALIGNMENT = engine::kALIGNMENT;
    enum class kOVERFLOW { Overflow = 0, Truncate = 1 };

    Label() { m_Color = Color::Black(); }

    std::string const& Text() const { return m_Text; }
    void SetText(std::string text) { AssignState(m_Text, std::move(text)); }
    // A language of the font settings; empty: the game's current language.
    std::string const& Font() const { return m_Font; }
    void SetFont(std::string language) { AssignState(m_Font, std::move(language)); }
    float FontSize() const { return m_FontSize; }
    void SetFontSize(float size) { AssignState(m_FontSize, size); }
    kALIGNMENT Alignment() const { return m_Alignment; }
    void SetAlignment(kALIGNMENT alignment) { AssignState(m_Alignment, alignment); }
    bool Wrapping() const { return m_Wrapping; }
    void SetWrapping(bool value) { AssignState(m_Wrapping, value); }
    kOVERFLOW Overflow() const { return m_Overflow; }
    void SetOverflow(kOVERFLOW overflow) { AssignState(m_Overflow, overflow); }
    float LineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing) { AssignState(m_LineSpacing, spacing); }
    bool RichText() const { return m_RichText; }
    void SetRichText(bool value) { AssignState(m_RichText, value); }

    // In the label's units: the width of the longest line unwrapped, the height wrapped to the rectangle.
    float PreferredWidth() override;
    float PreferredHeight() override;
    // Lines after wrapping to the rectangle.
    int LineCount();
    // Of the label's font at its size, in the label's units.
    float Ascender();
    float Descender();
    float LineHeight();

    void PopulateMesh(UIMesh& mesh, GraphicContext const& context) override;
    bool KeepsMesh() const override { return true; }
    // The drawn quad when the texture is current; before that, a generous box from the measured size, so a
    // label out of view is never laid out at its screen size nor rasterised.
    std::optional<Rect> GeometryBounds(GraphicContext const& context) override;
    Texture const* MainTexture() const override { return m_Texture.get(); }
    // How many times the text has been laid out and drawn into its texture.
    int RebuildCount() const { return m_RebuildCount; }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        Graphic::Describe(type);
        type.Field("text", &Label::m_Text);
        type.Field("font", &Label::m_Font);
        type.Field("fontSize", &Label::m_FontSize);
        type.Field("alignment", &Label::m_Alignment);
        type.Field("wrapping", &Label::m_Wrapping);
        type.Field("overflow", &Label::m_Overflow);
        type.Field("lineSpacing", &Label::m_LineSpacing);
        type.Field("richText", &Label::m_RichText);
    }

protected:
    struct Key {
        std::string text;
        std::string language;
        float fontSize { 0 };
        float pixelScale { 0 };
        float wrapWidth { 0 };
        float height { 0 };
        kALIGNMENT alignment { kALIGNMENT::UpperLeft };
        kOVERFLOW overflow { kOVERFLOW::Overflow };
        float lineSpacing { 0 };
        bool richText { true };
        float r { 0 }, g { 0 }, b { 0 };
        bool operator==(Key const&) const = default;
    };

    Key MakeKey(float pixelScale, bool wrapToRect) const;
    // Whether the label still looks as it did when the key was made; compares in place, allocating nothing.
    bool Matches(Key const& key, float pixelScale, bool wrapToRect) const;
    TextLayoutResult Measure(float pixelScale, bool wrapToRect, bool measureUnwrapped, bool estimateRuns = false) const;
    // Lays the text out at one pixel per unit if it changed; with the unwrapped width only when asked, since
    // that measures each paragraph once more on one line.
    void UpdateMeasurements(bool withUnwrappedWidth = false);
    // Where the texture's quad goes in the rectangle, at a scale of pixels per unit.
    Rect DrawnQuad(float scale) const;

    std::string m_Text;
    std::string m_Font;
    float m_FontSize { 32 };
    kALIGNMENT m_Alignment { kALIGNMENT::UpperLeft };
    bool m_Wrapping { true };
    kOVERFLOW m_Overflow { kOVERFLOW::Overflow };
    float m_LineSpacing { 1 };
    bool m_RichText { true };

    std::shared_ptr<Texture> m_Texture;
    Key m_DrawnKey;
    Vec2 m_DrawnSize {}; // in pixels
    int m_RebuildCount { 0 };

    Key m_MeasuredKey;
    bool m_Measured { false };
    bool m_UnwrappedMeasured { false };
    float m_WrappedWidth { 0 };
    float m_PreferredWidth { 0 };
    float m_PreferredHeight { 0 };
    int m_LineCount { 0 };
    float m_Ascender { 0 };
    float m_Descender { 0 };
    float m_LineHeight { 0 };
    // The last measurement's layout until it is drawn, if that happens in the frame it was made in.
    std::optional<TextLayoutResult> m_MeasuredLayout;
    std::int64_t m_MeasuredLayoutFrame { -1 };
    // The size an estimate of the layout gave (TextLayoutSettings::estimateRuns), for the bounds of a label
    // neither drawn nor measured yet: a long list's rows out of view are only estimated.
    Key m_EstimatedKey;
    bool m_Estimated { false };
    Vec2 m_EstimatedSize {};
    float m_EstimatedLineHeight { 0 };
};

constexpr auto EnumNameTable(Label::kOVERFLOW)
{
    using E = Label::kOVERFLOW;
    return std::to_array<EnumEntry<E>>({ { E::Overflow, "Overflow" }, { E::Truncate, "Truncate" } });
}

}
