#include "engine/ui/Label.h"

#include "engine/assets/FontLibrary.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/render/UIMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Sizes on screen are compared in steps, so a canvas scale that wobbles in the last digits does not redraw.
float Quantise(float value) { return std::round(value * 256.f) / 256.f; }

}

Label::Key Label::MakeKey(float pixelScale, bool wrapToRect) const
{
    Key key;
    key.text = m_Text;
    key.language = m_Font.empty() ? FontLibrary::Current().Language() : m_Font;
    key.fontSize = m_FontSize;
    key.pixelScale = Quantise(pixelScale);
    Rect const rect = LocalRect();
    key.wrapWidth = wrapToRect && m_Wrapping ? Quantise(rect.width) : 0;
    key.height = m_Overflow == kOVERFLOW::Truncate ? Quantise(rect.height) : 0;
    key.alignment = m_Alignment;
    key.overflow = m_Overflow;
    key.lineSpacing = m_LineSpacing;
    key.richText = m_RichText;
    key.r = m_Color.r;
    key.g = m_Color.g;
    key.b = m_Color.b;
    return key;
}

bool Label::Matches(Key const& key, float pixelScale, bool wrapToRect) const
{
    Rect const rect = LocalRect();
    return key.fontSize == m_FontSize && key.pixelScale == Quantise(pixelScale) && key.wrapWidth == (wrapToRect && m_Wrapping ? Quantise(rect.width) : 0)
        && key.height == (m_Overflow == kOVERFLOW::Truncate ? Quantise(rect.height) : 0) && key.alignment == m_Alignment && key.overflow == m_Overflow
        && key.lineSpacing == m_LineSpacing && key.richText == m_RichText && key.r == m_Color.r && key.g == m_Color.g && key.b == m_Color.b
        && key.text == m_Text && key.language == (m_Font.empty() ? FontLibrary::Current().Language() : m_Font);
}

TextLayoutResult Label::Measure(float pixelScale, bool wrapToRect, bool measureUnwrapped, bool estimateRuns) const
{
    Key const key = MakeKey(pixelScale, wrapToRect);
    TextLayoutSettings settings;
    settings.language = key.language;
    settings.pixelScale = pixelScale;
    settings.pixelSize = m_FontSize * pixelScale;
    settings.lineSpacing = m_LineSpacing;
    settings.wrapWidth = key.wrapWidth * pixelScale;
    settings.horizontalAlignment = static_cast<int>(m_Alignment) % 3;
    settings.color = m_Color;
    settings.measureUnwrapped = measureUnwrapped;
    settings.estimateRuns = estimateRuns;
    return TextLayout::Layout(RichText::Parse(m_Text, m_RichText), settings);
}

void Label::UpdateMeasurements(bool withUnwrappedWidth)
{
    // A layout kept from an earlier frame is never drawn: its faces may have closed since.
    if (m_MeasuredLayout && m_MeasuredLayoutFrame != Time::FrameCount())
        m_MeasuredLayout.reset();
    // Measured at one unit per pixel: preferred sizes are in the label's own units.
    if (m_Measured && Matches(m_MeasuredKey, 1, true) && (m_UnwrappedMeasured || !withUnwrappedWidth))
        return;
    m_Measured = true;
    m_MeasuredKey = MakeKey(1, true);
    // One layout gives both the wrapped lines and, when asked, the unwrapped width.
    TextLayoutResult wrapped = Measure(1, true, withUnwrappedWidth);
    // Text that did not wrap is as wide unwrapped.
    m_UnwrappedMeasured = withUnwrappedWidth || !wrapped.wrapped;
    m_WrappedWidth = wrapped.width;
    m_PreferredWidth = m_UnwrappedMeasured ? std::ceil(withUnwrappedWidth ? wrapped.unwrappedWidth : wrapped.width) : 0;
    m_PreferredHeight = std::ceil(wrapped.height);
    m_LineCount = m_Text.empty() ? 0 : static_cast<int>(wrapped.lines.size());
    m_Ascender = wrapped.ascender;
    m_Descender = wrapped.descender;
    m_LineHeight = wrapped.lineHeight;
    // Kept for drawing at one pixel per unit within this frame, while its faces are sure to stay open.
    m_MeasuredLayout = std::move(wrapped);
    m_MeasuredLayoutFrame = Time::FrameCount();
}

float Label::PreferredWidth()
{
    UpdateMeasurements(true);
    return m_PreferredWidth;
}

float Label::PreferredHeight()
{
    UpdateMeasurements();
    return m_PreferredHeight;
}

int Label::LineCount()
{
    UpdateMeasurements();
    return m_LineCount;
}

float Label::Ascender()
{
    UpdateMeasurements();
    return m_Ascender;
}

float Label::Descender()
{
    UpdateMeasurements();
    return m_Descender;
}

float Label::LineHeight()
{
    UpdateMeasurements();
    return m_LineHeight;
}

void Label::PopulateMesh(UIMesh& mesh, GraphicContext const& context)
{
    if (m_Text.empty())
        return;
    float const scale = context.pixelScale > 0 ? context.pixelScale : 1.f;
    if (!m_Texture || !Matches(m_DrawnKey, scale, true)) {
        TextLayoutResult layout;
        if (m_MeasuredLayout && scale == 1.f && m_MeasuredLayoutFrame == Time::FrameCount() && Matches(m_MeasuredKey, 1, true))
            layout = std::move(*m_MeasuredLayout);
        else
            layout = Measure(scale, true, false);
        m_MeasuredLayout.reset();
        int lineLimit = -1;
        if (m_Overflow == kOVERFLOW::Truncate) {
            // Whole lines only: a line that does not fit entirely is left out.
            float const limit = LocalRect().height * scale + 0.5f;
            lineLimit = 0;
            for (auto const& line : layout.lines)
                if (line.top + line.height <= limit)
                    ++lineLimit;
        }
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;
        TextLayout::Rasterize(layout, lineLimit, width, height, pixels);
        if (m_Texture)
            m_Texture->Replace(width, height, std::move(pixels));
        else
            m_Texture = std::make_shared<Texture>(width, height, std::move(pixels));
        m_DrawnKey = MakeKey(scale, true);
        m_DrawnSize = { static_cast<float>(width), static_cast<float>(height) };
        if (lineLimit == 0)
            m_DrawnSize = {};
        ++m_RebuildCount;
    }
    if (m_DrawnSize.x <= 0 || m_DrawnSize.y <= 0)
        return;

    Rect const quad = DrawnQuad(scale);
    engine::Color const tint { 1, 1, 1, m_Color.a };
    mesh.AddQuad(quad.Min(), quad.Max(), tint, { 0, 1 }, { 1, 0 });
}

Rect Label::DrawnQuad(float scale) const
{
    Rect const rect = LocalRect();
    Vec2 const size = m_DrawnSize / scale;
    int const column = static_cast<int>(m_Alignment) % 3;
    int const row = static_cast<int>(m_Alignment) / 3;
    // The texture is as wide as the longest line (plus the italic margin, which hangs off the right).
    float const textWidth = (m_DrawnSize.x - static_cast<float>(TextLayout::kITALIC_MARGIN)) / scale;
    float x = rect.x;
    if (column == 1)
        x = rect.x + (rect.width - textWidth) * 0.5f;
    else if (column == 2)
        x = rect.x + rect.width - textWidth;
    float y = rect.y + rect.height - size.y;
    if (row == 1)
        y = rect.y + (rect.height - size.y) * 0.5f;
    else if (row == 2)
        y = rect.y;
    // Snapped to whole pixels on screen so glyphs stay crisp.
    x = std::round(x * scale) / scale;
    y = std::round(y * scale) / scale;
    return { x, y, size.x, size.y };
}

std::optional<Rect> Label::GeometryBounds(GraphicContext const& context)
{
    float const scale = context.pixelScale > 0 ? context.pixelScale : 1.f;
    if (m_Text.empty())
        return Rect {};
    if (m_Texture && Matches(m_DrawnKey, scale, true))
        return DrawnQuad(scale);
    // Measured at one pixel per unit, usually already done for layout; else estimated, which spares a label
    // out of view the measuring of its lines. Text at another scale differs by the rounding of each glyph,
    // an estimate by a pixel or so where glyphs kern across words, and either may wrap into more lines: the
    // box allows a quarter more and two lines on every side, plus the italic margin.
    Vec2 measured;
    float lineHeight = 0;
    if (m_Measured && Matches(m_MeasuredKey, 1, true)) {
        measured = { m_WrappedWidth, m_PreferredHeight };
        lineHeight = m_LineHeight;
    } else {
        if (!m_Estimated || !Matches(m_EstimatedKey, 1, true)) {
            TextLayoutResult const estimate = Measure(1, true, false, true);
            m_Estimated = true;
            m_EstimatedKey = MakeKey(1, true);
            m_EstimatedSize = { std::ceil(estimate.width), std::ceil(estimate.height) };
            m_EstimatedLineHeight = estimate.lineHeight;
        }
        measured = m_EstimatedSize;
        lineHeight = m_EstimatedLineHeight;
    }
    Rect const rect = LocalRect();
    float const width = std::max(rect.width, measured.x);
    float const height = std::max(rect.height, measured.y);
    float const growX = width - rect.width + width * 0.25f + static_cast<float>(TextLayout::kITALIC_MARGIN) / scale + 2 * lineHeight;
    float const growY = height - rect.height + height * 0.25f + 2 * lineHeight;
    return Rect { rect.x - growX, rect.y - growY, rect.width + 2 * growX, rect.height + 2 * growY };
}

}
