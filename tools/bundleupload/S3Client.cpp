/*
 * Talks to an S3-style storage service over HTTP: it lists buckets and objects, uploads objects
 * and deletes them in batches. Each operation builds its path, query and headers and hands them to
 * Send, which signs the request and carries it out with libcurl. Check then turns the answer into
 * success or an error text, and XmlValues picks the wanted fields out of the XML body. Each
 * request gets its own transfer handle, so no connection state passes from one call to the next.
 */
#include "S3Client.h"

#include <curl/curl.h>

#include <ctime>
#include <memory>

namespace bundleupload {

namespace {

// Must return the full size received, as libcurl treats any other number as a write error and ends
// the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Gives the current time in UTC as eight date digits, "T", six time digits and "Z". Local time
// would not do, since the "Z" marks UTC.
std::string AmzDate()
{
    std::time_t const now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Decodes in a single pass, so decoded text is not decoded again: "&amp;lt;" becomes "&lt;" and
// not "<".
std::string DecodeEntities(std::string const& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        std::size_t const end = text.find(';', i);
        std::string const entity = end == std::string::npos ? std::string() : text.substr(i + 1, end - i - 1);
        char replacement = 0;
        if (entity == "amp")
            replacement = '&';
        else if (entity == "lt")
            replacement = '<';
        else if (entity == "gt")
            replacement = '>';
        else if (entity == "quot")
            replacement = '"';
        else if (entity == "apos")
            replacement = '\'';
        // An unknown or unfinished entity stays as it is: only the "&" is copied here, and the
        // loop copies the characters after it one by one.
        if (replacement == 0) {
            out.push_back('&');
            continue;
        }
        out.push_back(replacement);
        // Jumps to the semicolon; the loop's own step then moves past it.
        i = end;
    }
    return out;
}

// Object keys may hold characters that are markup in XML; unescaped, they would break the delete
// request's body.
std::string XmlEscape(std::string const& text)
{
    std::string out;
    for (char const c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

}

S3Client::S3Client(std::string endpoint, std::string region, Credentials credentials)
    : m_Endpoint(std::move(endpoint))
    , m_Region(std::move(region))
    , m_Credentials(std::move(credentials))
{
    // Paths passed to Send start with "/", so a slash left at the end here would double it in the
    // URL.
    while (!m_Endpoint.empty() && m_Endpoint.back() == '/')
        m_Endpoint.pop_back();
    // The host is what follows "://", with the port if there is one: "host:9000" stays whole. It
    // is signed as the "host" header and so must match the one that libcurl sends.
    std::size_t const scheme = m_Endpoint.find("://");
    m_Host = scheme == std::string::npos ? m_Endpoint : m_Endpoint.substr(scheme + 3);
}

// A plain text search, not an XML parser: it finds tags at any depth but only without attributes.
// The values come back in document order with their entities decoded.
std::vector<std::string> S3Client::XmlValues(std::string const& xml, std::string const& tag)
{
    std::vector<std::string> values;
    std::string const open = "<" + tag + ">";
    std::string const close = "</" + tag + ">";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
        std::size_t const start = at + open.size();
        std::size_t const end = xml.find(close, start);
        // An opening tag without its closing tag ends the search; the values found so far are
        // kept.
        if (end == std::string::npos)
            break;
        values.push_back(DecodeEntities(xml.substr(start, end - start)));
        // Goes on after the closing tag, so the text inside a value is not searched again for the
        // same tag.
        at = end + close.size();
    }
    return values;
}

// Sends one signed request and waits for its answer. A failed transfer fills transferError; an
// HTTP error status is not judged here but left to Check.
S3Client::Response S3Client::Send(std::string const& method, std::string const& path,
    std::vector<std::pair<std::string, std::string>> const& query, std::vector<std::pair<std::string, std::string>> extraHeaders,
    std::string const& body) const
{
    SigningRequest signing;
    signing.method = method;
    signing.path = path;
    signing.query = query;
    // The hash must cover exactly the bytes that are sent, so body may not change after this.
    signing.payloadHash = Sha256Hex(body);
    std::string const date = AmzDate();
    signing.headers["host"] = m_Host;
    signing.headers["x-amz-date"] = date;
    signing.headers["x-amz-content-sha256"] = signing.payloadHash;
    // Extra headers join the signed ones; one with the same name as a header set above replaces
    // its value.
    for (auto const& [name, value] : extraHeaders)
        signing.headers[name] = value;
    // Comes after the last header is set, because the signature is computed from this request. The
    // date must be the same text as in "x-amz-date".
    std::string const authorization = Authorization(signing, m_Credentials, m_Region, date);

    std::string url = m_Endpoint + path;
    std::string queryText;
    // Builds "?list-type=2&max-keys=1000" from two pairs; a pair with an empty value keeps its
    // equals sign, as in "?delete=". Names and values must stay the same as those in
    // signing.query.
    for (auto const& [name, value] : query)
        queryText += (queryText.empty() ? "?" : "&") + UriEncode(name, false) + "=" + UriEncode(value, false);
    url += queryText;

    Response response;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        response.transferError = "no transfer handle";
        return response;
    }
    curl_slist* headers = nullptr;
    // "host" is signed but not added here, as libcurl writes that header itself from the URL.
    for (auto const& [name, value] : signing.headers)
        if (name != "host")
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
    headers = curl_slist_append(headers, ("Authorization: " + authorization).c_str());
    // No "Expect: 100-continue" round trip for uploads.
    headers = curl_slist_append(headers, "Expect:");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> const headerList(headers, &curl_slist_free_all);

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Replaces only the method word in the request; how the body is handled is set by the options
    // further down.
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 15L);
    // A stalled transfer (under a byte a second for a minute) fails rather than hanging the tool.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
    // The body is sent straight from the caller's string without a copy, and its size is given
    // because it may hold zero bytes. The method word set above keeps a PUT from going out as a
    // POST.
    if (method == "PUT" || method == "POST") {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    // An answer to HEAD has no body; without this option libcurl would wait for one.
    if (method == "HEAD")
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    CURLcode const code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        response.transferError = curl_easy_strerror(code);
        return response;
    }
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

// A transfer error comes first, as there is no usable status then. For an error status the text
// joins the number with the service's code and message, such as "404 NoSuchKey: " and the message;
// parts that the answer lacks are left out.
S3Result S3Client::Check(Response const& response)
{
    S3Result result;
    if (!response.transferError.empty()) {
        result.error = response.transferError;
        return result;
    }
    if (response.status < 200 || response.status >= 300) {
        auto const codes = XmlValues(response.body, "Code");
        auto const messages = XmlValues(response.body, "Message");
        result.error = std::to_string(response.status) + (codes.empty() ? std::string() : " " + codes.front())
            + (messages.empty() ? std::string() : ": " + messages.front());
        return result;
    }
    result.ok = true;
    return result;
}

S3Reply<std::vector<std::string>> S3Client::ListBuckets() const
{
    Response const response = Send("GET", "/", {}, {}, {});
    S3Reply<std::vector<std::string>> reply;
    // Assigns only the S3Result part of the reply, so value is untouched and is filled below on
    // success.
    static_cast<S3Result&>(reply) = Check(response);
    if (reply.ok)
        reply.value = XmlValues(response.body, "Name");
    return reply;
}

// Collects the keys page by page and passes the token of each answer to the next request. The
// caller gets the full list or an error with no keys, not a part of the listing.
S3Reply<std::vector<std::string>> S3Client::ListObjects(std::string const& bucket, std::string const& prefix) const
{
    S3Reply<std::vector<std::string>> reply;
    std::string token;
    // Bounded, so a service that answers "truncated" forever cannot keep the tool listing.
    for (int page = 0; page < 1000000; ++page) {
        std::vector<std::pair<std::string, std::string>> query { { "list-type", "2" }, { "max-keys", std::to_string(m_PageSize) } };
        if (!prefix.empty())
            query.emplace_back("prefix", prefix);
        // The first request has no token; sending one asks the service to go on from there.
        if (!token.empty())
            query.emplace_back("continuation-token", token);
        Response const response = Send("GET", "/" + UriEncode(bucket, false), query, {}, {});
        static_cast<S3Result&>(reply) = Check(response);
        if (!reply.ok) {
            reply.value.clear();
            return reply;
        }
        for (std::string& key : XmlValues(response.body, "Key"))
            reply.value.push_back(std::move(key));
        auto const truncated = XmlValues(response.body, "IsTruncated");
        auto const next = XmlValues(response.body, "NextContinuationToken");
        // An answer without "IsTruncated" also counts as the last page.
        if (truncated.empty() || truncated.front() != "true")
            return reply;
        // More keys are promised, but the token is missing or the same as before, which would
        // fetch the same page again. This is an error, because a caller would otherwise take a
        // partial list for the whole.
        if (next.empty() || next.front().empty() || next.front() == token) {
            reply.ok = false;
            reply.error = "the listing was cut short without a way to the next page";
            reply.value.clear();
            return reply;
        }
        token = next.front();
    }
    reply.ok = false;
    reply.error = "the listing did not end";
    reply.value.clear();
    return reply;
}

// The optional access header goes through Send like the others and is therefore signed too.
S3Result S3Client::PutObject(std::string const& bucket, std::string const& key, std::string const& body, bool publicRead) const
{
    std::vector<std::pair<std::string, std::string>> headers { { "content-type", "application/octet-stream" } };
    if (publicRead)
        headers.emplace_back("x-amz-acl", "public-read");
    return Check(Send("PUT", "/" + UriEncode(bucket, false) + "/" + UriEncode(key, true), {}, std::move(headers), body));
}

// Sends the keys in groups of up to 1000: 2500 keys make requests of 1000, 1000 and 500. An empty
// list sends nothing and succeeds. The first failure ends the loop, and groups already sent stay
// deleted.
S3Result S3Client::DeleteObjects(std::string const& bucket, std::vector<std::string> const& keys) const
{
    constexpr std::size_t kPER_REQUEST = 1000;
    for (std::size_t first = 0; first < keys.size(); first += kPER_REQUEST) {
        // In quiet mode the answer lists only the keys that failed, which keeps it short.
        std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Delete><Quiet>true</Quiet>";
        for (std::size_t i = first; i < std::min(keys.size(), first + kPER_REQUEST); ++i)
            body += "<Object><Key>" + XmlEscape(keys[i]) + "</Key></Object>";
        body += "</Delete>";
        // The checksum is taken from the finished body, so nothing may be added to it after this
        // point.
        Response const response = Send("POST", "/" + UriEncode(bucket, false), { { "delete", "" } },
            { { "content-md5", Md5Base64(body) }, { "content-type", "application/xml" } }, body);
        S3Result result = Check(response);
        if (!result.ok)
            return result;
        // A multi-delete answers 200 and lists the keys it could not delete.
        if (auto const failed = XmlValues(response.body, "Error"); !failed.empty()) {
            // Only the first failed key is reported, with its code when there is one; the answer
            // may list more.
            auto const codes = XmlValues(failed.front(), "Code");
            auto const names = XmlValues(failed.front(), "Key");
            result.ok = false;
            result.error = "not deleted: " + (names.empty() ? std::string("a key") : names.front()) + (codes.empty() ? "" : " (" + codes.front() + ")");
            return result;
        }
    }
    return S3Result { true, {} };
}

}
