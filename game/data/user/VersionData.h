#pragma once

// One app version's entry of the server configuration.
struct VersionData {
    // The content-bundle version this app version uses.
    int BUNDLE_VERSION { 0 };
    // The app version the entry applies to.
    int VERSION_CODE { 0 };

    bool operator==(VersionData const&) const = default;

    template<typename F>
    static void Fields(F& field)
    {
        field("BUNDLE_VERSION", &VersionData::BUNDLE_VERSION);
        field("VERSION_CODE", &VersionData::VERSION_CODE);
    }
};
