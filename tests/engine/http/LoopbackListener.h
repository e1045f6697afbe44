#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <thread>

// What both test servers stand on: a socket listening on 127.0.0.1 at a port
// the system picks, a pipe that wakes the serving thread to stop, and that
// thread. port() is 0 when the socket could not be had.
class LoopbackListener {
  public:
    LoopbackListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd_, 16) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            pipe(stop_) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackListener() {
        stop();
        for (int fd : {fd_, stop_[0], stop_[1]}) {
            if (fd >= 0) close(fd);
        }
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Serves on a thread of its own; `serve` returns once stopFd() is readable.
    void start(std::function<void()> serve) {
        if (port_) thread_ = std::thread(std::move(serve));
    }
    // Wakes the serving thread and waits for it; the owner calls this before
    // tearing down what the thread uses.
    void stop() {
        if (!thread_.joinable()) return;
        char byte = 0;
        if (write(stop_[1], &byte, 1) == 1) thread_.join();
    }

    bool serving() const { return thread_.joinable(); }
    int fd() const { return fd_; }
    int stopFd() const { return stop_[0]; }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};
