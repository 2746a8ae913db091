/*
 * Builds small pictures in memory and runs a local HTTP server that stands in for the promotion
 * host. A test puts bodies under paths with Serve or Feed, the game's PromotionManager fetches
 * them, and Hits and Posted tell the test what was asked. Server handlers and the test run on
 * different threads, so the maps and the list of posts are reached under one mutex. Constructing a
 * PromotionHost redirects the PromotionManager singleton, so it has to happen before the feed is
 * requested.
 */
#pragma once

#include "tests/support/LoopbackHttpServer.h"

#include "game/services/PromotionManager.h"

#include "engine/assets/Json.h"
#include "engine/render/Texture.h"
#include "engine/storage/FileStore.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace promotion_testing {

using testing_support::LoopbackHttpServer;

// A 16x8 JPEG of one colour.
constexpr unsigned char kTINY_JPEG[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x02, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xfe, 0x00, 0x10, 0x4c, 0x61, 0x76, 0x63, 0x35, 0x39, 0x2e, 0x33,
    0x37, 0x2e, 0x31, 0x30, 0x30, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x08, 0x10, 0x10, 0x13, 0x10,
    0x13, 0x16, 0x16, 0x16, 0x16, 0x16, 0x16, 0x1a, 0x18, 0x1a, 0x1b, 0x1b, 0x1b, 0x1a, 0x1a, 0x1a,
    0x1a, 0x1b, 0x1b, 0x1b, 0x1d, 0x1d, 0x1d, 0x22, 0x22, 0x22, 0x1d, 0x1d, 0x1d, 0x1b, 0x1b, 0x1d,
    0x1d, 0x20, 0x20, 0x22, 0x22, 0x25, 0x26, 0x25, 0x23, 0x23, 0x22, 0x23, 0x26, 0x26, 0x28, 0x28,
    0x28, 0x30, 0x30, 0x2e, 0x2e, 0x38, 0x38, 0x3a, 0x45, 0x45, 0x53, 0xff, 0xc4, 0x00, 0x4c, 0x00,
    0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x06, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x04, 0x05, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x08,
    0x00, 0x10, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00, 0xff, 0xda, 0x00, 0x0c,
    0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x8d, 0x01, 0x5c, 0x27, 0xff, 0xd9,
};

inline std::string TinyJpeg()
{
    // The length is passed because the data holds zero bytes; built from the pointer alone, the
    // string would end at the first one.
    return std::string(reinterpret_cast<char const*>(kTINY_JPEG), sizeof(kTINY_JPEG));
}

// A PNG of one colour, made by the engine's own encoder.
inline std::string Png(int width, int height, std::uint8_t red = 200)
{
    // Four bytes per pixel, so 16 by 8 takes 512. Both sides are widened before multiplying, which
    // keeps the product out of int range limits.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = red;
        pixels[i + 1] = 80;
        pixels[i + 2] = 40;
        pixels[i + 3] = 255;
    }
    return engine::Texture(width, height, std::move(pixels)).EncodePng();
}

// The span only views the string and copies nothing, so the string must outlive it.
inline std::span<std::byte const> Bytes(std::string const& text)
{
    return std::as_bytes(std::span(text.data(), text.size()));
}

// Compares the eight signature bytes and decodes nothing. A file that cannot be read counts as not
// a PNG.
inline bool IsPng(std::filesystem::path const& file)
{
    auto const bytes = engine::FileStore::ReadAll(file);
    return bytes && bytes->starts_with("\x89PNG\r\n\x1a\n");
}

// The promotion host on loopback: a feed the test sets and the files it serves, counting each request.
class PromotionHost {
public:
    PromotionHost()
    {
        auto handler = [this](httplib::Request const& request, httplib::Response& response) {
            // The gate is copied out as a shared pointer so that the wait below can happen without
            // the mutex. Waiting with it held would block Serve, Hits and every other request.
            std::shared_ptr<LoopbackHttpServer::Gate> gate;
            {
                std::lock_guard lock(m_Mutex);
                ++m_Hits[request.path];
                if (auto held = m_Gates.find(request.path); held != m_Gates.end())
                    gate = held->second;
            }
            if (gate)
                gate->Wait();
            // The file is looked up after the wait, so a body served while a request is held is
            // the one that request gets.
            std::lock_guard lock(m_Mutex);
            auto const found = m_Files.find(request.path);
            if (found == m_Files.end()) {
                response.status = 404;
                return;
            }
            response.status = found->second.first;
            response.set_content(found->second.second, "application/octet-stream");
        };
        host.server.Get(R"(/(.*))", handler);
        // The body is recorded before the shared handler runs, so a post to a held path is already
        // in Posted while its answer waits.
        host.server.Post(R"(/(.*))", [this, handler](httplib::Request const& request, httplib::Response& response) {
            {
                std::lock_guard lock(m_Mutex);
                m_Posted.push_back(request.body);
            }
            handler(request, response);
        });
        // The address is known once the server has started, and the routes are in place by then.
        base = host.Start();
        PromotionManager::Instance().SetPromotionJsonUrl(base + "/VAD/Json/Promotion.json");
    }

    void Serve(std::string const& path, std::string body, int status = 200)
    {
        std::lock_guard lock(m_Mutex);
        // Serving a path again replaces both its status and its body for later requests.
        m_Files[path] = { status, std::move(body) };
    }
    void Feed(engine::Json const& feed) { Serve("/VAD/Json/Promotion.json", feed.dump()); }
    int Hits(std::string const& path)
    {
        std::lock_guard lock(m_Mutex);
        // A path that was never requested is added with a count of 0.
        return m_Hits[path];
    }
    std::string Url(std::string const& path) const { return base + path; }
    // Requests of the path wait until the gate opens.
    std::shared_ptr<LoopbackHttpServer::Gate> Hold(std::string const& path)
    {
        auto gate = host.MakeGate();
        std::lock_guard lock(m_Mutex);
        // Requests that arrived before this line have already looked for a gate and are not held.
        m_Gates[path] = gate;
        return gate;
    }
    std::vector<std::string> Posted()
    {
        std::lock_guard lock(m_Mutex);
        return m_Posted;
    }

    LoopbackHttpServer host;
    std::string base;

private:
    std::mutex m_Mutex;
    std::map<std::string, std::pair<int, std::string>> m_Files;
    std::map<std::string, int> m_Hits;
    std::map<std::string, std::shared_ptr<LoopbackHttpServer::Gate>> m_Gates;
    std::vector<std::string> m_Posted;
};

inline engine::Json Entry(std::string const& image, std::string const& link = "https://example.com/")
{
    return { { "IMAGE_URL", image }, { "REDIRECTION_URL", link } };
}

}
