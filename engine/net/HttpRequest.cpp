/*
 * Builds requests for the common cases and encodes form fields. Each factory starts from a default
 * request and sets only what differs, so the other limits keep their defaults; the address is
 * taken as given, without encoding.
 */
#include "engine/net/HttpRequest.h"

namespace engine {

HttpRequest HttpRequest::Get(std::string url)
{
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::PostJson(std::string url, std::string json)
{
    HttpRequest request;
    request.method = Method::Post;
    request.url = std::move(url);
    request.body = std::move(json);
    request.contentType = "application/json";
    return request;
}

HttpRequest HttpRequest::PostForm(std::string url, std::map<std::string, std::string> const& fields)
{
    HttpRequest request;
    request.method = Method::Post;
    request.url = std::move(url);
    request.body = EncodeForm(fields);
    request.contentType = "application/x-www-form-urlencoded";
    return request;
}

HttpRequest HttpRequest::PostBytes(std::string url, std::string bytes, std::string contentType)
{
    HttpRequest request;
    request.method = Method::Post;
    request.url = std::move(url);
    request.body = std::move(bytes);
    request.contentType = std::move(contentType);
    return request;
}

HttpRequest HttpRequest::Download(std::string url, std::filesystem::path file)
{
    HttpRequest request;
    request.url = std::move(url);
    request.downloadPath = std::move(file);
    request.totalTimeout = 0;
    return request;
}

// Works on bytes, not characters: a space becomes "%20" (not "+"), and a two-byte UTF-8 letter
// such as C3 A9 becomes "%C3%A9".
std::string HttpRequest::PercentEncode(std::string_view text)
{
    static constexpr char kHEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char const c : text) {
        // A plain char may be signed, and a byte of 0x80 or more would then give a negative index
        // into the digit table.
        auto const u = static_cast<unsigned char>(c);
        bool const unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
            || u == '-' || u == '_' || u == '.' || u == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHEX[u >> 4]);
            out.push_back(kHEX[u & 15]);
        }
    }
    return out;
}

// The map fixes the order by key: b = "2" and a = "x y" give "a=x%20y&b=2".
std::string HttpRequest::EncodeForm(std::map<std::string, std::string> const& fields)
{
    std::string out;
    for (auto const& [key, value] : fields) {
        // Works even for an empty key, since each field adds at least its "=".
        if (!out.empty())
            out.push_back('&');
        out += PercentEncode(key);
        out.push_back('=');
        out += PercentEncode(value);
    }
    return out;
}

}
