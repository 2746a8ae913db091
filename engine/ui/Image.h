#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

// A sprite drawn simple, sliced, tiled or filled.
class Image : public Graphic {
public:
    enum class kTYPE { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class kFILL_METHOD { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    kTYPE Type() const { return m_Type; }
    void SetType(kTYPE type) { m_Type = type; }
    kFILL_METHOD FillMethod() const { return m_FillMethod; }
    void SetFillMethod(kFILL_METHOD method) { m_FillMethod = method; }
    float FillAmount() const { return m_FillAmount; }
    void SetFillAmount(float amount) { m_FillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }
    int FillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin) { m_FillOrigin = origin; }
    bool FillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool clockwise) { m_FillClockwise = clockwise; }
    bool PreserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool value) { m_PreserveAspect = value; }

    template<typename T>
    static void Describe(TypeBuilder<T>& type)
    {
        Graphic::Describe(type);
        type.Field("type", &Image::m_Type);
        type.Field("fillMethod", &Image::m_FillMethod);
        type.Field("fillAmount", &Image::m_FillAmount);
        type.Field("fillOrigin", &Image::m_FillOrigin);
        type.Field("fillClockwise", &Image::m_FillClockwise);
        type.Field("preserveAspect", &Image::m_PreserveAspect);
    }

protected:
    kTYPE m_Type { kTYPE::Simple };
    kFILL_METHOD m_FillMethod { kFILL_METHOD::Horizontal };
    float m_FillAmount { 1 };
    int m_FillOrigin { 0 };
    bool m_FillClockwise { true };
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

}
