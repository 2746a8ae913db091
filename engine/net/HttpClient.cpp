/*
 * Drives HTTP transfers through one libcurl multi handle on a worker thread and posts their
 * results to the dispatcher. Send wraps a request in a shared State and queues it; the worker
 * gives it an easy handle, pumps it with the others, then turns curl's result into a response. The
 * caller's handle, the worker and the posted closures share ownership of the State, so it outlives
 * whichever lets go first. Cancelling only raises a flag: the worker tears the transfer down on a
 * later pass, and the closures test the flag before calling back.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/task/MainThreadDispatcher.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

// Also owns the memory that curl reads by raw pointer (request body, header list, error buffer),
// so it must stay alive and unmoved until Release has freed the easy handle.
struct HttpTransfer::State {
    HttpRequest request;
    HttpClient::Completion onDone;
    HttpClient::ProgressHandler onProgress;

    // Written by the main thread, read by the worker.
    std::atomic<bool> cancelled { false };
    // Set when the completion starts to run, not when the network part ends.
    std::atomic<bool> finished { false };

    // Progress flows through atomics; at most one progress post waits in the dispatcher at a time.
    std::atomic<std::uint64_t> received { 0 };
    std::atomic<std::uint64_t> total { 0 };
    std::atomic<bool> progressPosted { false };

    // Worker-only.
    CURL* easy { nullptr };
    curl_slist* headerList { nullptr };
    std::FILE* file { nullptr };
    fs::path partPath;
    std::string body;
    bool tooLarge { false };
    bool fileFailed { false };
    char errorText[CURL_ERROR_SIZE] {};
};

// Does nothing on an empty handle. The curl handle is left alone here because only the worker may
// touch it while transfers run.
void HttpTransfer::Cancel()
{
    if (m_State)
        m_State->cancelled = true;
}

// Stays true while a finished answer waits in the dispatcher, and is already false inside the
// completion itself.
bool HttpTransfer::IsActive() const
{
    return m_State && !m_State->cancelled && !m_State->finished;
}

namespace {

// curl's global setup must come before any handle is made; call_once keeps it to one run however
// many clients are created.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Zero and negative limits both become 0.
long Millis(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000) : 0; }

// Finish asks only for codes other than CURLE_OK, and after its own flags, so a body that OnBody
// refused as too large does not end up as a File error here.
HttpResponse::Error ErrorOf(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpResponse::Error::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return HttpResponse::Error::Tls;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpResponse::Error::Invalid;
    case CURLE_WRITE_ERROR:
        return HttpResponse::Error::File;
    default:
        return HttpResponse::Error::Network;
    }
}

}

// Owns the thread and the multi handle. m_Mutex guards m_Incoming and m_Stopping; m_Active and
// m_PartSerial belong to the thread alone and need no lock.
class HttpClient::Worker {
public:
    explicit Worker(MainThreadDispatcher& dispatcher)
        : m_Dispatcher(dispatcher)
    {
        InitCurlOnce();
        m_Multi = curl_multi_init();
        // Started in the body rather than the initializer list, so every member, including those
        // declared after m_Thread, exists before Run uses it.
        m_Thread = std::thread([this] { Run(); });
    }

    ~Worker()
    {
        // Answers already waiting in the dispatcher are dropped as well.
        *m_Open = false;
        {
            std::lock_guard lock(m_Mutex);
            m_Stopping = true;
        }
        // The thread may be asleep in either of two places: the condition variable when idle, or
        // curl_multi_poll while transfers run. Both are woken, here and in Submit.
        m_Wake.notify_one();
        curl_multi_wakeup(m_Multi);
        // The multi handle can be cleaned up only after the join, since Run releases its remaining
        // easy handles on the way out.
        m_Thread.join();
        curl_multi_cleanup(m_Multi);
    }

    void Submit(std::shared_ptr<HttpTransfer::State> state)
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Incoming.push_back(std::move(state));
        }
        m_Wake.notify_one();
        curl_multi_wakeup(m_Multi);
    }

private:
    using StatePtr = std::shared_ptr<HttpTransfer::State>;

    // Each pass takes in new requests, drops cancelled ones, lets curl move data, collects what
    // ended and then sleeps in the poll.
    void Run()
    {
        for (;;) {
            std::vector<StatePtr> incoming;
            {
                std::unique_lock lock(m_Mutex);
                // With transfers active the condition already holds, so this does not block and
                // the pause happens in curl_multi_poll instead.
                m_Wake.wait(lock, [&] { return m_Stopping || !m_Incoming.empty() || !m_Active.empty(); });
                if (m_Stopping)
                    break;
                // Taken out under the lock but started outside it, so Submit never waits for files
                // to be opened or handles to be set up.
                incoming.assign(m_Incoming.begin(), m_Incoming.end());
                m_Incoming.clear();
            }
            for (auto& state : incoming)
                Start(std::move(state));
            DropCancelled();
            // Every new request may have been refused or cancelled, which leaves nothing to drive.
            if (m_Active.empty())
                continue;
            int running = 0;
            curl_multi_perform(m_Multi, &running);
            int queued = 0;
            // Finish removes the handle, which invalidates the message, so the result is passed by
            // value and the message is not read afterwards.
            while (CURLMsg* message = curl_multi_info_read(m_Multi, &queued)) {
                if (message->msg == CURLMSG_DONE)
                    Finish(message->easy_handle, message->data.result);
            }
            // Short enough that a cancel is noticed soon even without traffic.
            curl_multi_poll(m_Multi, nullptr, 0, 50, nullptr);
        }
        // Release erases the entry it is given, so the list shrinks to empty. Requests still
        // queued own no handle or file yet and simply go away.
        while (!m_Active.empty())
            Release(m_Active.back(), true);
    }

    // Anything that fails before the handle is made is answered through Deliver, so the caller
    // hears of it the same way as of a network error.
    void Start(StatePtr state)
    {
        HttpRequest const& request = state->request;
        // Cancelled while still queued: leaving before the part file is opened means there is
        // nothing to clean up.
        if (state->cancelled)
            return;
        if (request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0) {
            Deliver(state, { HttpResponse::Error::Invalid, 0, {}, "only http and https addresses are fetched", 0 });
            return;
        }
        if (!request.downloadPath.empty() && !OpenPartFile(*state)) {
            Deliver(state, { HttpResponse::Error::File, 0, {}, "cannot write " + state->partPath.string(), 0 });
            return;
        }

        CURL* easy = curl_easy_init();
        state->easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // Lets Finish get from curl's handle back to the State; m_Active keeps that raw pointer
        // valid.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, state.get());
        // Keeps curl from using signals for timeouts, which does not work in a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->errorText);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(request.connectTimeout));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(request.totalTimeout));
        if (request.stallTimeout > 0) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            // curl counts whole seconds here, so the limit is rounded up: 0.5 becomes 1, where
            // plain truncation would give 0 and switch the limit off.
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stallTimeout + 0.999));
        }
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, state.get());
        // Put goes through curl's POST path and then replaces only the verb.
        if (request.method == HttpRequest::Method::Post || request.method == HttpRequest::Method::Put) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // curl does not copy this body; it reads from the State's request, which must not
            // change during the transfer.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            if (request.method == HttpRequest::Method::Put)
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
        } else if (request.method == HttpRequest::Method::Delete) {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
        }
        // An explicit Content-Type replaces the form type curl would send by default with a POST.
        if (!request.contentType.empty())
            state->headerList = curl_slist_append(state->headerList, ("Content-Type: " + request.contentType).c_str());
        for (auto const& [name, value] : request.headers)
            state->headerList = curl_slist_append(state->headerList, (name + ": " + value).c_str());
        if (state->headerList)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state->headerList);
        curl_multi_add_handle(m_Multi, easy);
        m_Active.push_back(std::move(state));
    }

    // The serial gives each download its own part file, so two for the same target do not write
    // into each other: "a.mp4" becomes "a.mp4.1.part", then "a.mp4.2.part". A directory that
    // cannot be created is not reported here, because the fopen after it fails and is.
    bool OpenPartFile(HttpTransfer::State& state)
    {
        fs::path const& target = state.request.downloadPath;
        std::error_code error;
        if (target.has_parent_path())
            fs::create_directories(target.parent_path(), error);
        state.partPath = target;
        state.partPath += "." + std::to_string(++m_PartSerial) + ".part";
        state.file = std::fopen(state.partPath.c_str(), "wb");
        return state.file != nullptr;
    }

    // Returning fewer bytes than were given makes curl abort with a write error. The flag set
    // beforehand tells Finish which of the two causes it was.
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto& state = *static_cast<HttpTransfer::State*>(user);
        std::size_t const bytes = size * count;
        if (state.file) {
            if (std::fwrite(data, 1, bytes, state.file) != bytes) {
                state.fileFailed = true;
                return 0;
            }
            return bytes;
        }
        // A body of exactly the limit passes: with a limit of 10 and 8 bytes held, 2 more are
        // kept, while 3 more end the transfer and none of them is stored.
        if (state.body.size() + bytes > state.request.maxBodyBytes) {
            state.tooLarge = true;
            return 0;
        }
        state.body.append(data, bytes);
        return bytes;
    }

    // Progress is read after each pass of the transfers rather than from curl's callback, so a post
    // carries the newest count and at most one waits in the dispatcher per transfer.
    void Report(StatePtr const& state)
    {
        if (!state->onProgress)
            return;
        curl_off_t received = 0, total = 0;
        curl_easy_getinfo(state->easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        curl_easy_getinfo(state->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        auto const now = static_cast<std::uint64_t>(received);
        // Stores the new count and compares it with the old one in a single step. The count starts
        // at 0, so nothing is posted before the first byte.
        if (now == state->received.exchange(now))
            return;
        // curl gives -1 for an unknown length, which becomes 0.
        state->total = total > 0 ? static_cast<std::uint64_t>(total) : 0;
        // A post that is still waiting will read the values just stored, so a second one is not
        // needed.
        if (state->progressPosted.exchange(true))
            return;
        m_Dispatcher.Post([state, open = m_Open] {
            // Cleared before the counts are read. If it were cleared afterwards, an update
            // arriving in between would neither be seen by this post nor cause a new one.
            state->progressPosted = false;
            if (*open && !state->cancelled && !state->finished)
                state->onProgress({ state->received, state->total });
        });
    }

    // Transfers that stay get their progress reported on the same walk.
    void DropCancelled()
    {
        for (std::size_t i = 0; i < m_Active.size();) {
            if (m_Active[i]->cancelled) {
                // The erase moves the next entry into slot i, so i must not advance.
                Release(m_Active[i], true);
                continue;
            }
            Report(m_Active[i]);
            ++i;
        }
    }

    void Finish(CURL* easy, CURLcode code)
    {
        HttpTransfer::State* raw = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
        // Turns curl's raw pointer back into a shared one; the copy taken below keeps the State
        // alive once Release has erased it from the list.
        auto it = std::find_if(m_Active.begin(), m_Active.end(), [&](StatePtr const& s) { return s.get() == raw; });
        if (it == m_Active.end())
            return;
        StatePtr state = *it;
        // Must come before Release, because the counts are read from the easy handle.
        Report(state);

        HttpResponse response;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        curl_off_t received = 0;
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        response.bytesReceived = static_cast<std::uint64_t>(received);
        // Both flags show up in curl as the same write error, so they are tested before the code
        // to give the precise reason.
        if (state->tooLarge) {
            response.error = HttpResponse::Error::TooLarge;
            response.message = "the answer is larger than " + std::to_string(state->request.maxBodyBytes) + " bytes";
        } else if (state->fileFailed) {
            response.error = HttpResponse::Error::File;
            response.message = "cannot write " + state->partPath.string();
        } else if (code != CURLE_OK) {
            response.error = ErrorOf(code);
            response.message = state->errorText[0] ? state->errorText : curl_easy_strerror(code);
        } else if (response.status < 200 || response.status > 299) {
            // An answer such as 404 is a success to curl, so the status is judged here. The body
            // still goes to the caller.
            response.error = HttpResponse::Error::Status;
            response.message = "the server answered " + std::to_string(response.status);
        }

        bool const keepFile = response.Ok() && state->file;
        if (state->file) {
            // Buffered data may be written only now, so a full disk can first show here. If the
            // transfer had already failed, its first error is kept.
            bool const closed = std::fclose(state->file) == 0;
            state->file = nullptr;
            if (keepFile && !closed) {
                response.error = HttpResponse::Error::File;
                response.message = "cannot write " + state->partPath.string();
            }
        }
        if (response.Ok() && !state->partPath.empty()) {
            std::error_code error;
            // The part file is closed by now and lies in the target's own directory; the rename
            // replaces an existing target.
            fs::rename(state->partPath, state->request.downloadPath, error);
            if (error) {
                response.error = HttpResponse::Error::File;
                response.message = "cannot move the download into place: " + error.message();
            }
        }
        response.body = std::move(state->body);
        // Runs before Deliver so that the file is settled before the completion can see it. A
        // failed rename also counts as not Ok and removes the part file.
        Release(state, !response.Ok());
        Deliver(state, std::move(response));
    }

    // Takes the transfer out of the multi handle; a download that did not complete loses its file.
    void Release(StatePtr state, bool removePart)
    {
        if (state->easy) {
            // curl wants an easy handle out of the multi handle before it is cleaned up, and the
            // header list freed only after its last use.
            curl_multi_remove_handle(m_Multi, state->easy);
            curl_easy_cleanup(state->easy);
            state->easy = nullptr;
        }
        if (state->headerList) {
            curl_slist_free_all(state->headerList);
            state->headerList = nullptr;
        }
        if (state->file) {
            std::fclose(state->file);
            state->file = nullptr;
        }
        if (removePart && !state->partPath.empty()) {
            std::error_code error;
            fs::remove(state->partPath, error);
        }
        // The State is held by value because callers pass an element of m_Active itself, which
        // this erase overwrites or destroys.
        std::erase(m_Active, state);
    }

    void Deliver(StatePtr const& state, HttpResponse response)
    {
        // The closure captures the State and m_Open but not the worker, which may be gone when it
        // runs. The exchange on finished lets the completion run at most once.
        m_Dispatcher.Post([state, open = m_Open, response = std::move(response)] {
            if (!*open || state->cancelled || state->finished.exchange(true))
                return;
            if (state->onDone)
                state->onDone(response);
        });
    }

    MainThreadDispatcher& m_Dispatcher;
    // False once the client is gone; read by the work posted to the main thread.
    std::shared_ptr<std::atomic<bool>> m_Open { std::make_shared<std::atomic<bool>>(true) };
    CURLM* m_Multi { nullptr };
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<StatePtr> m_Incoming;
    bool m_Stopping { false };
    std::vector<StatePtr> m_Active;
    std::uint64_t m_PartSerial { 0 };
};

// The dispatcher is kept by reference and must outlive the client.
HttpClient::HttpClient(MainThreadDispatcher& dispatcher)
    : m_Worker(std::make_unique<Worker>(dispatcher))
{
}

// Defined here because deleting the Worker needs its full type, which the header only declares.
HttpClient::~HttpClient() = default;

HttpTransfer HttpClient::Send(HttpRequest request, Completion onDone, ProgressHandler onProgress)
{
    auto state = std::make_shared<HttpTransfer::State>();
    state->request = std::move(request);
    state->onDone = std::move(onDone);
    state->onProgress = std::move(onProgress);
    // The worker may start before Send returns, so the State has to be filled in completely before
    // this line.
    m_Worker->Submit(state);
    return HttpTransfer(std::move(state));
}

}
