#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}

namespace devserver {

// Serves files below a few folders, each under its own address prefix, with byte ranges. A path that
// would leave its folder (a "." or ".." segment, a backslash, a link pointing outside) is refused.
class StaticFiles {
public:
    void Mount(std::string prefix, std::filesystem::path folder);
    // Answers req; publicUrl replaces "${PUBLIC_URL}" in the promotion feed.
    void Serve(httplib::Request const& req, httplib::Response& res, std::string const& publicUrl) const;

    // The file a request path names, or an empty path when it names none.
    std::filesystem::path Resolve(std::string const& path) const;

private:
    struct MountPoint {
        std::string prefix;
        std::filesystem::path folder;
    };
    std::vector<MountPoint> m_Mounts;
};

}
