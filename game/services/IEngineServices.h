#pragma once

#include <functional>
#include <memory>
#include <string>

// The engine's online services as InitEngineServices starts them: once per run, with an environment name.
// The start-up's outcome is handed back on the main thread.
class IEngineServices {
public:
    enum class kOUTCOME { Completed, Canceled, Faulted };

    virtual ~IEngineServices() = default;

    virtual bool IsInitialized() const = 0;
    virtual bool IsInitializing() const = 0;
    // May throw when the start cannot even begin.
    virtual void InitializeAsync(std::string const& environment, std::function<void(kOUTCOME)> onOutcome) = 0;
};

// This build's online services: nothing to reach, so the start completes on the next frame.
class LocalEngineServices : public IEngineServices {
public:
    bool IsInitialized() const override { return m_State->initialized; }
    bool IsInitializing() const override { return m_State->initializing; }
    void InitializeAsync(std::string const& environment, std::function<void(kOUTCOME)> onOutcome) override;

private:
    struct State {
        bool initializing { false };
        bool initialized { false };
        std::string environment;
    };
    std::shared_ptr<State> m_State { std::make_shared<State>() };
};
