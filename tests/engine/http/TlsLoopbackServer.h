/*
 * The constructor writes a fresh key and certificate into a temporary folder, loads both into one
 * OpenSSL context and only then starts the listener with run() as its loop. A setup step that
 * fails returns early and leaves the listener unstarted, so ask ready() before using url(). run()
 * serves one client at a time and counts its handshake both when begun and when completed, which
 * tells a client that refused the certificate from one that never connected. The counters are
 * atomic because the serving thread writes them while a test reads them.
 */
#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/http/LoopbackListener.h"

// An HTTPS server on 127.0.0.1 whose certificate, made at construction with
// the openssl tool, is self-signed: a client that verifies its peer must
// refuse it. It answers 200 to whoever completes the handshake anyway.
class TlsLoopbackServer {
  public:
    TlsLoopbackServer() {
        char pattern[] = "/tmp/pinwheel-tls-XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder_ = pattern;
        const std::string key = folder_ + "/key.pem", cert = folder_ + "/cert.pem";
        // -nodes leaves the key without a passphrase, so loading it cannot stop at a prompt. The
        // IP in subjectAltName matches url(), so a client refuses the issuer and not the host
        // name.
        const std::string make =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
            "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key + "' -out '" + cert + "' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return;
        context_ = SSL_CTX_new(TLS_server_method());
        if (!context_ ||
            SSL_CTX_use_certificate_file(context_, cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(context_, key.c_str(), SSL_FILETYPE_PEM) != 1)
            return;
        listener_.start([this] { run(); });
    }

    ~TlsLoopbackServer() {
        // The loop makes its SSL objects from context_, so it must have ended before the context
        // is freed.
        listener_.stop();
        if (context_) SSL_CTX_free(context_);
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    bool ready() const { return listener_.serving(); }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(listener_.port()) + path;
    }
    int handshakesStarted() const { return started_; }
    int handshakesCompleted() const { return completed_; }

  private:
    void run() {
        for (;;) {
            pollfd fds[] = {{listener_.stopFd(), POLLIN, 0}, {listener_.fd(), POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) continue;
            if (fds[0].revents) break;
            int client = accept(listener_.fd(), nullptr, nullptr);
            if (client < 0) continue;
            timeval limit{5, 0};  // a client that stalls cannot hold the server
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            SSL* tls = SSL_new(context_);
            SSL_set_fd(tls, client);
            ++started_;
            if (SSL_accept(tls) == 1) {
                ++completed_;
                char request[2048];
                SSL_read(tls, request, sizeof request);
                const char reply[] =
                    "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                SSL_write(tls, reply, sizeof reply - 1);
                SSL_shutdown(tls);
            }
            // OpenSSL's error queue belongs to the thread, so what a refused handshake left there
            // would still be present for the next client.
            ERR_clear_error();
            SSL_free(tls);
            close(client);
        }
    }

    std::string folder_;
    SSL_CTX* context_ = nullptr;
    std::atomic<int> started_{0};
    std::atomic<int> completed_{0};
    LoopbackListener listener_;  // last: its thread stops before the rest goes
};
