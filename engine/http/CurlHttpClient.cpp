/*
 * Fetches URLs on one background thread that drives a libcurl multi handle, and hands the answers
 * to the main thread. get() queues a request under a lock and wakes the worker, which starts it,
 * lets curl advance all transfers and turns each finished one into a response. Shutdown closes the
 * gate for answers, stops and joins the thread, and only then frees the multi handle.
 */
#include "engine/http/CurlHttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace engine {
namespace {

// State of one request. curl keeps raw pointers to this object and its error buffer, so it must
// stay at one address until the easy handle is cleaned up; the unique_ptr in Worker::active sees
// to that.
struct Transfer {
    CURL* easy = nullptr;
    HttpClient::Callback onAnswer;
    std::string body;
    long maxBody = 0;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
    char error[CURL_ERROR_SIZE] = {};
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // Checked before appending, so the body never exceeds the limit: with a limit of 1000 and 900
    // bytes held, a chunk of 200 is refused whole.
    if (transfer->body.size() + bytes > static_cast<size_t>(transfer->maxBody)) {
        transfer->tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Also called while connecting: ends a transfer as soon as we shut down.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;
}

void initCurlOnce() {
    // Several clients may be created, but curl's global setup runs once for the process.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// State shared between the client and its thread. The mutex guards incoming, while active is used
// by the worker thread alone and needs no lock.
struct CurlHttpClient::Worker {
    HttpOptions options;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::pair<std::string, Callback>> incoming;
    // Atomic because the run loop and the progress callback read it without taking the mutex.
    std::atomic<bool> stopping{false};
    // Cleared at shutdown; answers already queued on the main thread check it.
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(true);
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    std::thread thread;

    void run();
    void start(const std::string& url, Callback onAnswer);
    void finish(CURL* easy, CURLcode result);
    void deliver(Callback onAnswer, HttpResponse response);
};

void CurlHttpClient::Worker::deliver(Callback onAnswer, HttpResponse response) {
    // The closure holds its own reference to the open flag, so it can still check it after the
    // Worker is gone.
    mainThread().post(
        [open = open, onAnswer = std::move(onAnswer), response = std::move(response)] {
            if (open->load()) onAnswer(response);
        });
}

void CurlHttpClient::Worker::start(const std::string& url, Callback onAnswer) {
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    transfer->onAnswer = std::move(onAnswer);
    transfer->maxBody = options.maxBodyBytes;
    transfer->stopping = &stopping;
    // Kept separately because transfer is moved into the map at the end, while the handle is its
    // key.
    CURL* easy = transfer->easy;
    if (!easy) {
        HttpResponse failed;
        failed.error = "cannot start a transfer";
        deliver(std::move(transfer->onAnswer), std::move(failed));
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for timeouts, which would be unsafe in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same schemes, so a server cannot send the client on to a file:
    // address.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
    const std::string& agent = appIdentity().userAgent;
    if (!agent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // curl calls the progress function only when this option is off; without it a shutdown would
    // have to wait for slow transfers.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_multi_add_handle(multi, easy);
    active[easy] = std::move(transfer);
}

void CurlHttpClient::Worker::finish(CURL* easy, CURLcode result) {
    auto it = active.find(easy);
    if (it == active.end()) return;
    // Taken out of the map but kept alive to the end of this method, since the handle points into
    // it until cleanup.
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    active.erase(it);
    HttpResponse response;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    if (result == CURLE_OK) {
        // A 204 succeeds; a 404 fails with "HTTP status 404", but its body is still passed on.
        response.succeeded = response.status >= 200 && response.status < 300;
        if (!response.succeeded) response.error = "HTTP status " + std::to_string(response.status);
        response.body = std::move(transfer->body);
    } else if (transfer->tooLarge) {
        // curl reports only a write error when collect() refuses data; the flag allows a clearer
        // message.
        response.error = "answer larger than " + std::to_string(transfer->maxBody) + " bytes";
    } else {
        // curl may leave the buffer empty, in which case the general text for the code is used.
        response.error = transfer->error[0] ? transfer->error : curl_easy_strerror(result);
    }
    // A handle must leave the multi handle before it is cleaned up. This also invalidates curl's
    // message, which is why the result was passed by value.
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    if (!stopping) deliver(std::move(transfer->onAnswer), std::move(response));
}

void CurlHttpClient::Worker::run() {
    while (!stopping) {
        std::vector<std::pair<std::string, Callback>> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Takes the whole queue in one short lock, so get() does not wait while transfers are
            // being set up.
            fresh.swap(incoming);
        }
        for (auto& [url, onAnswer] : fresh) start(url, std::move(onAnswer));
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        // Several transfers can end in one pass, so messages are read until none is left.
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
        }
        if (stopping) break;
        // get() and shutdown() wake this up at once.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: what still runs ends here and its answer is dropped.
    for (auto& [easy, transfer] : active) {
        // finish() has not seen these handles, so they are released here, before shutdown() frees
        // the multi handle.
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
    active.clear();
}

CurlHttpClient::CurlHttpClient(HttpOptions options) : worker_(std::make_unique<Worker>()) {
    initCurlOnce();
    worker_->options = options;
    worker_->multi = curl_multi_init();
    if (!worker_->multi) {
        log("http: cannot start libcurl; requests will fail");
        return;
    }
    // Started last, once the options and the multi handle are in place. The raw pointer stays
    // valid because the destructor joins the thread before worker_ is destroyed.
    worker_->thread = std::thread([w = worker_.get()] { w->run(); });
}

CurlHttpClient::~CurlHttpClient() {
    shutdown();
}

void CurlHttpClient::get(const std::string& url, Callback onAnswer) {
    Worker& w = *worker_;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        // shutdown() sets stopping under this same mutex before it frees the multi handle, so the
        // handle still exists for the wakeup below.
        if (!w.stopping && w.multi) {
            w.incoming.emplace_back(url, std::move(onAnswer));
            // A wakeup sent while the worker is not polling makes its next poll return at once, so
            // a new request is not left waiting.
            curl_multi_wakeup(w.multi);
            return;
        }
    }
    // After shutdown deliver() drops it; otherwise libcurl never started.
    HttpResponse failed;
    failed.error = "libcurl did not start";
    w.deliver(std::move(onAnswer), std::move(failed));
}

void CurlHttpClient::shutdown() {
    Worker& w = *worker_;
    // Closed before anything else, so answers already posted are dropped even while the thread is
    // still ending.
    w.open->store(false);
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        // Makes a second call harmless, as when the destructor follows an explicit shutdown().
        if (w.stopping) return;
        w.stopping = true;
        if (w.multi) curl_multi_wakeup(w.multi);
    }
    // After the join no other thread uses curl or the queue. The thread is not joinable if libcurl
    // failed to start.
    if (w.thread.joinable()) w.thread.join();
    // Requests that were never started are discarded without an answer.
    w.incoming.clear();
    if (w.multi) curl_multi_cleanup(w.multi);
    w.multi = nullptr;
}

}  // namespace engine
