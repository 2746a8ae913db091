#pragma once

#include "framework/object/SUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <array>

namespace Varnock {

// A busy indicator for the download queue: shown while the queue reports work, with its visible part held
// back for a moment, so that requests shorter than kDELAY_SHOW_PROGRESS never flash it.
class UIBaseNetworkProgress : public SUI {
public:
    static constexpr float kDELAY_SHOW_PROGRESS = 0.15f;
    enum class kNOTIFY : int { ConnectDownloadProgress = 0, DisconnectDownloadProgress = 1 };

    using BusyEvent = engine::Event<void(bool)>;

    // Initialises the screen, listens to the download queue's busy event (PacketManager::OnConnect) and
    // hides itself.
    void Initialization() override;
    // The same, listening to the given busy event.
    void Initialization(BusyEvent& busy);
    void UpdateState(bool isConnect);
    void Show() override;
    void Notify(engine::EnumValue notice) override;
    void DisposeObject() override;
    void Update() override;

    // One subscription at most, however often it is asked for, so that the single removal at disposal
    // leaves no handler behind.
    void Subscribe(BusyEvent& busy);
    void Unsubscribe();

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        SUI::Describe(type);
        type.Field("m_Root", &UIBaseNetworkProgress::m_Root);
    }

private:
    engine::Ref<engine::SceneObject> m_Root;
    float m_ShowTime { 0 };
    // The busy event lives as long as the run (the queue's is a run-wide event).
    BusyEvent* m_Busy { nullptr };
    // The event last subscribed to, for a Connect notice after a Disconnect.
    BusyEvent* m_Source { nullptr };
};

constexpr auto EnumNameTable(UIBaseNetworkProgress::kNOTIFY)
{
    using E = UIBaseNetworkProgress::kNOTIFY;
    return std::to_array<engine::EnumEntry<E>>({ { E::ConnectDownloadProgress, "ConnectDownloadProgress" },
        { E::DisconnectDownloadProgress, "DisconnectDownloadProgress" } });
}

}
