/*
 * Turns a request path into a file below a mounted folder and sends it. Serve asks Resolve for the
 * file and answers 404 to an empty path, so a refused path and a missing file look the same to the
 * client. The promotion feed is rewritten in memory; other files are streamed from an open
 * descriptor once the byte ranges are checked. The mount list has no lock, so Mount must be done
 * before other threads serve requests.
 */
#include "StaticFiles.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace devserver {

namespace fs = std::filesystem;

namespace {

std::string ContentType(fs::path const& file)
{
    std::string const extension = file.extension().string();
    if (extension == ".json")
        return "application/json";
    if (extension == ".mp4")
        return "video/mp4";
    if (extension == ".png")
        return "image/png";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".php" || extension == ".html")
        return "text/html; charset=utf-8";
    if (extension == ".css")
        return "text/css";
    // Packs are zip archives without an extension of their own.
    return "application/octet-stream";
}

// Compares whole components, so /srv/packs-old/a is not inside /srv/packs, though the text begins
// alike. Both paths must be canonical already; links are not followed here.
bool IsInside(fs::path const& file, fs::path const& folder)
{
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty())
            continue;
        if (f == file.end() || *f != *d)
            return false;
    }
    return true;
}

void NotFound(httplib::Response& res)
{
    res.status = 404;
    res.set_content(R"({"error":{"code":"not-found","message":"no such file"}})", "application/json");
}

}

void StaticFiles::Mount(std::string prefix, fs::path folder)
{
    m_Mounts.push_back({ std::move(prefix), std::move(folder) });
}

fs::path StaticFiles::Resolve(std::string const& path) const
{
    for (auto const& mount : m_Mounts) {
        if (!path.starts_with(mount.prefix))
            continue;
        // The first matching prefix decides, and later mounts are not tried. A prefix needs its
        // final slash: "/packs" would leave "/a" of "/packs/a", whose empty first segment is
        // refused.
        std::string const rest = path.substr(mount.prefix.size());
        if (rest.empty() || rest.find('\\') != std::string::npos || rest.find('\0') != std::string::npos)
            return {};
        fs::path relative;
        std::stringstream parts(rest);
        for (std::string segment; std::getline(parts, segment, '/');) {
            if (segment.empty() || segment == "." || segment == "..")
                return {};
            relative /= segment;
        }
        // getline yields no empty segment after a final slash, so "a/" passes the loop and is
        // caught here.
        if (rest.back() == '/')
            return {};
        std::error_code error;
        fs::path const root = fs::canonical(mount.folder, error);
        if (error)
            return {};
        fs::path const file = fs::canonical(root / relative, error);
        if (error || !IsInside(file, root) || !fs::is_regular_file(file, error))
            return {};
        return file;
    }
    return {};
}

void StaticFiles::Serve(httplib::Request const& req, httplib::Response& res, std::string const& publicUrl) const
{
    fs::path const file = Resolve(req.path);
    if (file.empty())
        return NotFound(res);
    if (file.filename() == "Promotion.json") {
        // The feed names its banners by absolute address, which only the running server knows.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string feed = text.str();
        std::string const placeholder = "${PUBLIC_URL}";
        // The search resumes after the inserted address, so an address containing the placeholder
        // cannot make this loop endless.
        for (std::size_t at = feed.find(placeholder); at != std::string::npos; at = feed.find(placeholder, at + publicUrl.size()))
            feed.replace(at, placeholder.size(), publicUrl);
        res.set_content(feed, "application/json");
        return;
    }
    int const fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return NotFound(res);
    // Copies of the content callback share the descriptor, which closes with the last of them or
    // on an early return.
    auto const handle = std::shared_ptr<int>(new int(fd), [](int* p) {
        ::close(*p);
        delete p;
    });
    off_t const size = ::lseek(fd, 0, SEEK_END);
    if (size < 0)
        return NotFound(res);
    // Ranges are checked against the file here: one that starts past the end gets 416, and an end past
    // the last byte is cut to it. The HTTP layer slices the reply by the request's ranges, so they are
    // clamped in place (the request object is the server's own, handed to us as const).
    auto& ranges = const_cast<httplib::Ranges&>(req.ranges);
    for (auto& [first, last] : ranges) {
        bool valid = true;
        // A negative first marks a suffix range, where last is a count. With 1000 bytes, (-1,
        // 5000) becomes (-1, 1000), (200, 4999) becomes (200, 999), and (1000, -1), which has an
        // open end, gets 416.
        if (first < 0) {
            valid = last > 0;
            last = std::min<ssize_t>(last, size);
        } else {
            valid = first < size && (last < 0 || last >= first);
            if (last >= size)
                last = size - 1;
        }
        if (!valid || size == 0) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(size));
            res.set_content(R"({"error":{"code":"bad-range","message":"the range lies outside the file"}})", "application/json");
            // Left in place, the refused range would be used to slice the error body.
            ranges.clear();
            return;
        }
    }
    res.set_header("Accept-Ranges", "bytes");
    res.set_content_provider(std::size_t(size), ContentType(file),
        [handle](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            char buffer[64 * 1024];
            std::size_t const want = std::min(length, sizeof buffer);
            // A call sends at most 64 KiB and the next continues at a later offset: 150000 bytes
            // go as 65536, 65536 and 18928. If the file has shrunk meanwhile, the read gives 0 and
            // the transfer stops.
            ssize_t const got = ::pread(*handle, buffer, want, off_t(offset));
            if (got <= 0)
                return false;
            return sink.write(buffer, std::size_t(got));
        });
}

}
