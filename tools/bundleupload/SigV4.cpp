/*
 * Turns one request into the value of its Authorization header, keeping no state between calls.
 * Authorization hashes the text from CanonicalRequest, joins it with the time and scope, and signs
 * the result with a key made by a chain of Hmac calls. The service rebuilds the same text from
 * what it receives, so the path, query, headers and body hash given here must describe exactly
 * what is sent.
 */
#include "SigV4.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace bundleupload {

namespace {

std::string Hex(unsigned char const* data, std::size_t size)
{
    static constexpr char kDIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(kDIGITS[data[i] >> 4]);
        text.push_back(kDIGITS[data[i] & 15]);
    }
    return text;
}

// Returns the 32 raw bytes, not hex, because Authorization passes each result on as the next key.
std::string Hmac(std::string_view key, std::string_view data)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> out {};
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<unsigned char const*>(data.data()), data.size(), out.data(), &size);
    return std::string(reinterpret_cast<char const*>(out.data()), size);
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Leading and trailing blanks off, inner runs of blanks as one.
std::string TrimValue(std::string_view value)
{
    std::string out;
    bool blank = false;
    for (char const c : value) {
        if (c == ' ' || c == '\t') {
            // A blank is only remembered here and written before the next other character, so
            // trailing ones never come out; leading ones are dropped because out is still empty.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

}

std::string Sha256Hex(std::string_view data)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> out {};
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &size, EVP_sha256(), nullptr);
    return Hex(out.data(), size);
}

std::string Md5Base64(std::string_view data)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_md5(), nullptr);
    // The 16 digest bytes become 4 * 6 = 24 characters; EVP_EncodeBlock also writes a closing zero
    // byte, which length leaves out.
    std::array<unsigned char, 64> text {};
    int const length = EVP_EncodeBlock(text.data(), digest.data(), static_cast<int>(size));
    return std::string(reinterpret_cast<char const*>(text.data()), static_cast<std::size_t>(length));
}

std::string UriEncode(std::string_view text, bool keepSlash)
{
    static constexpr char kDIGITS[] = "0123456789ABCDEF";
    std::string out;
    for (char const c : text) {
        auto const u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~' || (keepSlash && c == '/')) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kDIGITS[u >> 4]);
            out.push_back(kDIGITS[u & 15]);
        }
    }
    return out;
}

std::string CanonicalRequest(SigningRequest const& request)
{
    std::vector<std::pair<std::string, std::string>> query;
    for (auto const& [name, value] : request.query)
        query.emplace_back(UriEncode(name, false), UriEncode(value, false));
    // The order is that of the encoded text, so sorting must follow encoding: "a-" sorts before
    // "a/" as it stands, but after it once that has become "a%2F".
    std::sort(query.begin(), query.end());
    std::string queryText;
    for (auto const& [name, value] : query)
        queryText += (queryText.empty() ? "" : "&") + name + "=" + value;

    // Keyed by lowercase name, which gives the sorted order; names that differ only in case fall
    // together and the later value wins.
    std::map<std::string, std::string> headers;
    for (auto const& [name, value] : request.headers)
        headers[Lower(name)] = TrimValue(value);
    std::string headerText;
    std::string signedHeaders;
    for (auto const& [name, value] : headers) {
        headerText += name + ":" + value + "\n";
        signedHeaders += (signedHeaders.empty() ? "" : ";") + name;
    }
    // headerText already ends in a newline, so the one added after it makes the blank line before
    // signedHeaders.
    return request.method + "\n" + request.path + "\n" + queryText + "\n" + headerText + "\n" + signedHeaders + "\n" + request.payloadHash;
}

std::string Authorization(SigningRequest const& request, Credentials const& credentials, std::string_view region, std::string_view amzDate)
{
    std::string const date(amzDate.substr(0, 8));
    std::string const scope = date + "/" + std::string(region) + "/s3/aws4_request";
    std::string const toSign = "AWS4-HMAC-SHA256\n" + std::string(amzDate) + "\n" + scope + "\n" + Sha256Hex(CanonicalRequest(request));
    // The chain of date, region, s3 and aws4_request repeats the parts of scope in their order;
    // the two must change together.
    std::string key = Hmac("AWS4" + credentials.secretAccessKey, date);
    key = Hmac(key, region);
    key = Hmac(key, "s3");
    key = Hmac(key, "aws4_request");
    std::string const mac = Hmac(key, toSign);
    std::string signedHeaders;
    std::map<std::string, std::string> names;
    // The same lowercase, sorted names as in CanonicalRequest, so this list equals the one that
    // was hashed.
    for (auto const& [name, value] : request.headers)
        names[Lower(name)];
    for (auto const& [name, value] : names)
        signedHeaders += (signedHeaders.empty() ? "" : ";") + name;
    return "AWS4-HMAC-SHA256 Credential=" + credentials.accessKeyId + "/" + scope + ", SignedHeaders=" + signedHeaders
        + ", Signature=" + Hex(reinterpret_cast<unsigned char const*>(mac.data()), mac.size());
}

}
