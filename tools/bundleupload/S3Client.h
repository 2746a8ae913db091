#pragma once

#include "SigV4.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bundleupload {

// The outcome of one storage request: ok, or the reason ("403 SignatureDoesNotMatch: ...", a transfer error).
struct S3Result {
    bool ok { false };
    std::string error;
};

template<typename T>
struct S3Reply : S3Result {
    T value {};
};

// A storage client over HTTP(S) with AWS Signature Version 4, path-style addressing ("<endpoint>/<bucket>/
// <key>"). Requests run one at a time on the caller's thread. The secret never leaves the signing step.
class S3Client {
public:
    // endpoint: "https://s3.amazonaws.com", or a loopback address for tests.
    S3Client(std::string endpoint, std::string region, Credentials credentials);

    S3Reply<std::vector<std::string>> ListBuckets() const;
    // Every key under prefix, following the listing from page to page until the last.
    S3Reply<std::vector<std::string>> ListObjects(std::string const& bucket, std::string const& prefix) const;
    S3Result PutObject(std::string const& bucket, std::string const& key, std::string const& body, bool publicRead) const;
    // One multi-object delete per thousand keys; keys the service reports as not deleted are an error. An
    // empty list sends nothing.
    S3Result DeleteObjects(std::string const& bucket, std::vector<std::string> const& keys) const;

    // Keys per listing page (the service's own limit is 1000); tests make it small to see the paging.
    void SetPageSize(int keys) { m_PageSize = keys; }

    // The text of every <tag>...</tag> in xml, in order, entities decoded.
    static std::vector<std::string> XmlValues(std::string const& xml, std::string const& tag);

private:
    struct Response {
        long status { 0 };
        std::string body;
        std::string transferError;
    };
    Response Send(std::string const& method, std::string const& path, std::vector<std::pair<std::string, std::string>> const& query,
        std::vector<std::pair<std::string, std::string>> extraHeaders, std::string const& body) const;
    static S3Result Check(Response const& response);

    std::string m_Endpoint;
    std::string m_Host;
    std::string m_Region;
    Credentials m_Credentials;
    int m_PageSize { 1000 };
};

}
