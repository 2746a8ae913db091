#pragma once

#include <string>
#include <vector>

// The privacy pages the settings screen opens (terms, privacy and do-not-sell), until the privacy asset
// that owns them exists. The account itself (sign-out, link, deletion, notifications) goes through the
// backend client and the server requests.
class ISettingServices {
public:
    virtual ~ISettingServices() = default;

    // Without a page opener the controls only play their sound.
    virtual bool HasPrivacyEvent() const = 0;
    virtual void OnTouchTerms() = 0;
    virtual void OnTouchPrivacy() = 0;
    virtual void OnTouchDoNotSell() = 0;
};

// Keeps one ordered log of the pages asked for.
class RecordingSettingServices : public ISettingServices {
public:
    bool HasPrivacyEvent() const override { return m_HasPrivacyEvent; }
    void OnTouchTerms() override { m_Log.emplace_back("OpenTerms"); }
    void OnTouchPrivacy() override { m_Log.emplace_back("OpenPrivacy"); }
    void OnTouchDoNotSell() override { m_Log.emplace_back("OpenDoNotSell"); }

    std::vector<std::string> const& Log() const { return m_Log; }
    void ClearLog() { m_Log.clear(); }

    bool m_HasPrivacyEvent { true };

private:
    std::vector<std::string> m_Log;
};

// The game's default: no page opener, since the pages' host is a setting of a deployment this build does
// not have.
class LocalSettingServices : public RecordingSettingServices {
public:
    LocalSettingServices() { m_HasPrivacyEvent = false; }
};
