#pragma once

#include "engine/assets/AssetCodecs.h"
#include "engine/core/StateChanges.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine {

// A sprite drawn simple, sliced, tiled or filled.
class Image : public Graphic {
public:
    enum class kTYPE { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class kFILL_METHOD { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    kTYPE Type() const { return m_Type; }
    void SetType(kTYPE type) { AssignMesh(m_Type, type); }
    kFILL_METHOD FillMethod() const { return m_FillMethod; }
    void SetFillMethod(kFILL_METHOD method) { AssignMesh(m_FillMethod, method); }
    float FillAmount() const { return m_FillAmount; }
    void SetFillAmount(float amount) { AssignMesh(m_FillAmount, amount < 0 ? 0.f : (amount > 1 ? 1.f : amount)); }
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial 90: the corner (0 bottom-left, then
    // clockwise). Radial 180 and 360: the edge the fill starts from (0 bottom, 1 left, 2 top, 3 right).
    int FillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin) { AssignMesh(m_FillOrigin, origin); }
    bool FillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool clockwise) { AssignMesh(m_FillClockwise, clockwise); }
    bool PreserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool value) { AssignMesh(m_PreserveAspect, value); }

    std::shared_ptr<Sprite const> const& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite const> sprite) { AssignState(m_Sprite, std::move(sprite)); }
    bool FillCenter() const { return m_FillCenter; }
    void SetFillCenter(bool value) { AssignMesh(m_FillCenter, value); }
    // Makes the rectangle the sprite's own size.
    void SetNativeSize();

    void PopulateMesh(UIMesh& mesh, GraphicContext const& context) override;
    bool KeepsMesh() const override { return true; }
    // Every kind of image stays inside its rectangle.
    std::optional<Rect> GeometryBounds(GraphicContext const&) override { return LocalRect(); }
    Texture const* MainTexture() const override;
    float PreferredWidth() override { return m_Sprite ? m_Sprite->rect.width : 0; }
    float PreferredHeight() override { return m_Sprite ? m_Sprite->rect.height : 0; }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        Graphic::Describe(type);
        type.Field("sprite", &Image::m_Sprite);
        // "type" names the component itself in a template.
        type.Field("imageType", &Image::m_Type);
        type.Field("fillMethod", &Image::m_FillMethod);
        type.Field("fillAmount", &Image::m_FillAmount);
        type.Field("fillOrigin", &Image::m_FillOrigin);
        type.Field("fillClockwise", &Image::m_FillClockwise);
        type.Field("fillCenter", &Image::m_FillCenter);
        type.Field("preserveAspect", &Image::m_PreserveAspect);
    }

protected:
    void AddSimple(UIMesh& mesh, Rect rect) const;
    void AddSliced(UIMesh& mesh, Rect rect) const;
    void AddTiled(UIMesh& mesh, Rect rect) const;
    void AddFilled(UIMesh& mesh, Rect rect) const;
    void AddRadial(UIMesh& mesh, Rect rect) const;
    Vec2 UVAt(Rect rect, Vec2 point) const;

    std::shared_ptr<Sprite const> m_Sprite;
    kTYPE m_Type { kTYPE::Simple };
    kFILL_METHOD m_FillMethod { kFILL_METHOD::Horizontal };
    float m_FillAmount { 1 };
    int m_FillOrigin { 0 };
    bool m_FillClockwise { true };
    bool m_FillCenter { true };
    bool m_PreserveAspect { false };
};

constexpr auto EnumNameTable(Image::kTYPE)
{
    using E = Image::kTYPE;
    return std::to_array<EnumEntry<E>>({ { E::Simple, "Simple" }, { E::Sliced, "Sliced" }, { E::Tiled, "Tiled" }, { E::Filled, "Filled" } });
}

constexpr auto EnumNameTable(Image::kFILL_METHOD)
{
    using E = Image::kFILL_METHOD;
    return std::to_array<EnumEntry<E>>({ { E::Horizontal, "Horizontal" }, { E::Vertical, "Vertical" }, { E::Radial90, "Radial90" },
        { E::Radial180, "Radial180" }, { E::Radial360, "Radial360" } });
}

// A whole texture (a video frame, a downloaded picture), with the part of it shown as uvRect (0..1, from
// the bottom-left).
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> const& GetTexture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<Texture> texture) { AssignMesh(m_Texture, std::move(texture)); }
    Rect UVRect() const { return m_UVRect; }
    void SetUVRect(Rect rect) { AssignMesh(m_UVRect, rect); }
    void SetNativeSize();

    void PopulateMesh(UIMesh& mesh, GraphicContext const& context) override;
    // The quad is built from the rectangle, the colour and the UV rectangle alone: the texture's pixels (a
    // video's new frame) are drawn through the kept mesh.
    bool KeepsMesh() const override { return true; }
    // Every kind of image stays inside its rectangle.
    std::optional<Rect> GeometryBounds(GraphicContext const&) override { return LocalRect(); }
    Texture const* MainTexture() const override { return m_Texture.get(); }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        Graphic::Describe(type);
        type.Field("texture", &RawImage::m_Texture);
        type.Setter("uvRect", [](T& self, Json const& json, TemplateContext& context) {
            std::array<float, 4> v {};
            if (!FieldCodec<std::array<float, 4>>::Read(json, v, context))
                return false;
            self.SetUVRect({ v[0], v[1], v[2], v[3] });
            return true;
        });
    }

protected:
    std::shared_ptr<Texture> m_Texture;
    Rect m_UVRect { 0, 0, 1, 1 };
};

}
