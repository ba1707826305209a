// server_process.h: the real yubisaki-server in a process of its own, on 127.0.0.1 and a port it picks.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace yubisaki::testing {

class ServerProcess {
public:
    // `--listen 127.0.0.1:0 --quiet` and `arguments`; waits until it listens (fails the test if it does not).
    ServerProcess(const std::string& logFile, const std::vector<std::string>& arguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    bool running() const { return pid_ > 0; }
    void kill();      // SIGKILL, at once
    int terminate();  // SIGTERM; its exit status

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace yubisaki::testing
