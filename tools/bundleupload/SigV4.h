#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bundleupload {

struct Credentials {
    std::string accessKeyId;
    std::string secretAccessKey;
};

// One request as it is signed: the path as sent (already encoded), the query parameters before encoding,
// and the headers that are signed (names in any case; host, x-amz-date and x-amz-content-sha256 included).
struct SigningRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;
    std::map<std::string, std::string> headers;
    // Hex SHA-256 of the body (the x-amz-content-sha256 value).
    std::string payloadHash;
};

std::string Sha256Hex(std::string_view data);
std::string Md5Base64(std::string_view data);
// RFC 3986 percent-encoding of everything but the unreserved characters (and '/' when keepSlash).
std::string UriEncode(std::string_view text, bool keepSlash);

// The canonical request of AWS Signature Version 4 for S3.
std::string CanonicalRequest(SigningRequest const& request);
// The Authorization header's value. amzDate is "YYYYMMDDTHHMMSSZ" (the x-amz-date header).
std::string Authorization(SigningRequest const& request, Credentials const& credentials, std::string_view region, std::string_view amzDate);

}
