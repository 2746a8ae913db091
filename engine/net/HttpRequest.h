#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// One HTTP request as the client sends it. A request with a download path writes its body to that file
// instead of memory: to a temporary file beside it first, renamed into place only once complete.
struct HttpRequest {
    // Put sends its body like Post (an empty one with Content-Length: 0); Delete sends none.
    enum class Method { Get, Post, Put, Delete };

    Method method { Method::Get };
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType;
    std::filesystem::path downloadPath;

    // Seconds; a whole-transfer limit of 0 means none (large downloads rely on the stall limit instead).
    double connectTimeout { 10 };
    double totalTimeout { 30 };
    // The transfer is given up when less than one byte a second arrives for this long.
    double stallTimeout { 15 };
    // A body kept in memory larger than this fails the request, so a wrong address cannot fill memory.
    std::uint64_t maxBodyBytes { 64u << 20 };

    static HttpRequest Get(std::string url);
    static HttpRequest PostJson(std::string url, std::string json);
    static HttpRequest PostForm(std::string url, std::map<std::string, std::string> const& fields);
    static HttpRequest PostBytes(std::string url, std::string bytes, std::string contentType = "application/octet-stream");
    static HttpRequest Download(std::string url, std::filesystem::path file);

    // application/x-www-form-urlencoded, keys and values percent-encoded.
    static std::string EncodeForm(std::map<std::string, std::string> const& fields);
    static std::string PercentEncode(std::string_view text);
};

struct HttpResponse {
    enum class Error {
        None,
        Network,   // no connection, refused, reset, name not resolved
        Timeout,   // connect, total or stall limit
        Tls,       // certificate or handshake
        Status,    // the server answered with a status outside 2xx
        File,      // the download file could not be written or moved into place
        TooLarge,  // the body exceeded maxBodyBytes
        Invalid,   // the request itself (no address, a protocol other than HTTP(S))
    };

    Error error { Error::None };
    long status { 0 };
    std::string body;               // empty for downloads
    std::string message;            // for the log
    std::uint64_t bytesReceived { 0 };

    bool Ok() const { return error == Error::None; }
};

struct HttpProgress {
    std::uint64_t received { 0 };
    std::uint64_t total { 0 };   // 0 while unknown
};

}
