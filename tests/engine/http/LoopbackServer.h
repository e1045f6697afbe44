#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/http/LoopbackListener.h"

// A tiny HTTP/1.1 server on 127.0.0.1 for the client's tests. GET /status/N
// answers with status N and the body "answer N"; in HANG mode it accepts and
// reads but never answers. The other modes misbehave once the request is in:
// RESET drops the connection with a TCP reset, GARBAGE answers bytes that are
// no HTTP, SHORT_BODY announces more body than it sends, ENDLESS sends body
// until the client goes.
class LoopbackServer {
  public:
    enum class Mode { ANSWER, HANG, RESET, GARBAGE, SHORT_BODY, ENDLESS };

    explicit LoopbackServer(Mode mode = Mode::ANSWER) : mode_(mode) {
        listener_.start([this] { run(); });
    }
    ~LoopbackServer() { listener_.stop(); }

    int port() const { return listener_.port(); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port()) + path;
    }
    int accepted() const { return accepted_; }

    // A port where nothing listens: bound, then closed again.
    static int closedPort() {
        int port = LoopbackListener().port();
        if (!port) ADD_FAILURE() << "cannot bind a loopback socket";
        return port;
    }

  private:
    void run() {
        std::map<int, std::string> clients;  // socket -> what it sent so far
        for (;;) {
            std::vector<pollfd> fds{{listener_.stopFd(), POLLIN, 0}, {listener_.fd(), POLLIN, 0}};
            for (auto& [fd, text] : clients) fds.push_back({fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0) continue;
            if (fds[0].revents) break;
            if (fds[1].revents & POLLIN) {
                int client = accept(listener_.fd(), nullptr, nullptr);
                if (client >= 0) {
                    clients[client];
                    ++accepted_;
                }
            }
            for (size_t i = 2; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                int fd = fds[i].fd;
                char buffer[2048];
                ssize_t got = read(fd, buffer, sizeof buffer);
                if (got <= 0) {
                    close(fd);
                    clients.erase(fd);
                    continue;
                }
                std::string& text = clients[fd];
                text.append(buffer, static_cast<size_t>(got));
                if (mode_ == Mode::HANG || text.find("\r\n\r\n") == std::string::npos) continue;
                misbehaveOrAnswer(fd, text);
                close(fd);
                clients.erase(fd);
            }
        }
        for (auto& [fd, text] : clients) close(fd);
    }

    void misbehaveOrAnswer(int fd, const std::string& request) const {
        switch (mode_) {
            case Mode::RESET: {
                linger reset{1, 0};  // close() then sends RST instead of FIN
                setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                return;
            }
            case Mode::GARBAGE: {
                std::string noise;
                for (int i = 0; i < 512; ++i) noise += static_cast<char>((i * 73 + 11) & 0xff);
                send(fd, noise);
                return;
            }
            case Mode::SHORT_BODY:
                send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly this");
                return;
            case Mode::ENDLESS: {
                send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
                const std::string chunk(16384, 'x');
                while (send(fd, chunk)) {
                }
                return;
            }
            default:
                answer(fd, request);
        }
    }

    // False once the client has gone.
    static bool send(int fd, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    static void answer(int fd, const std::string& request) {
        int status = 200;
        auto at = request.find("GET /status/");
        if (at == 0) status = std::atoi(request.c_str() + 12);
        std::string body = status == 204 ? "" : "answer " + std::to_string(status);
        // /echo answers with the request itself, headers and all.
        if (request.find("GET /echo") == 0) body = request;
        std::string reply =
            "HTTP/1.1 " + std::to_string(status) + " Whatever\r\n" +
            "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
        size_t sent = 0;
        while (sent < reply.size()) {
            ssize_t n = write(fd, reply.data() + sent, reply.size() - sent);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    Mode mode_;
    std::atomic<int> accepted_{0};
    LoopbackListener listener_;  // last: its thread stops before the rest goes
};
