// ServerProcess.h: the real drelvan-server started on a loopback port for a test, and stopped
// (SIGTERM, then its exit status) when the test ends. Its log goes to a file the test can read.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace drelvan::testing {

class ServerProcess {
public:
    // The server keeps its state in a fresh temporary directory.
    explicit ServerProcess(std::vector<std::string> arguments) {
        char dataTemplate[] = "/tmp/drelvan-server-data-XXXXXX";
        if (::mkdtemp(dataTemplate) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        dataDir_ = dataTemplate;
        arguments.push_back("--data-dir");
        arguments.push_back(dataDir_);
        int out[2];
        if (::pipe(out) != 0) {
            throw std::runtime_error("pipe failed");
        }
        char logTemplate[] = "/tmp/drelvan-server-test-XXXXXX";
        const int logFd = ::mkstemp(logTemplate);
        logPath_ = logTemplate;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(logFd, STDERR_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            std::string program = DRELVAN_SERVER_BINARY;
            argv.push_back(program.data());
            for (std::string& argument : arguments) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(logFd);
        stdout_ = ::fdopen(out[0], "r");
        char line[256];
        if (std::fgets(line, sizeof line, stdout_) == nullptr) {
            throw std::runtime_error("the server printed nothing; log:\n" + log());
        }
        firstLine_ = line;
        if (!firstLine_.empty() && firstLine_.back() == '\n') {
            firstLine_.pop_back();
        }
        const std::size_t colon = firstLine_.rfind(':');
        port_ = static_cast<std::uint16_t>(std::stoi(firstLine_.substr(colon + 1)));
    }

    ~ServerProcess() {
        if (pid_ > 0 && exitStatus_ < 0) {
            stop();
        }
        if (stdout_ != nullptr) {
            std::fclose(stdout_);
        }
        ::unlink(logPath_.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // SIGTERM, then the exit status.
    int stop() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitStatus_;
    }

    // Gone at once, as a crashed machine would be (SIGKILL); answers the signal's status.
    int kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitStatus_;
    }

    // Stopped where it stands (SIGSTOP) and let go on (SIGCONT): a process that stalls.
    void pause() { ::kill(pid_, SIGSTOP); }
    void unpause() { ::kill(pid_, SIGCONT); }

    std::uint16_t port() const { return port_; }
    const std::string& firstLine() const { return firstLine_; }
    // Waits for a line of the log holding the text; false when none comes in time.
    bool waitForLog(const std::string& text,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (log().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::string log() const {
        std::ifstream file(logPath_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    pid_t pid_ = -1;
    FILE* stdout_ = nullptr;
    std::string logPath_;
    std::string dataDir_;
    std::string firstLine_;
    std::uint16_t port_ = 0;
    int exitStatus_ = -1;
};

}  // namespace drelvan::testing
