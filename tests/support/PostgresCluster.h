// PostgresCluster.h: a throwaway PostgreSQL 15 cluster for tests: a temporary directory, a free
// loopback port, the socket in that directory. initdb and postgres refuse to run as root, so as
// root they run as Debian's "postgres" user, in a directory it owns.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackPort.h"

class PostgresCluster {
public:
    static constexpr const char* kBinDir = "/usr/lib/postgresql/15/bin";

    /**
     * initdb and start; throws std::runtime_error with the reason when PostgreSQL cannot start.
     * Not durable unless asked: unit tests never outlive the machine, and fsync costs seconds.
     */
    explicit PostgresCluster(bool keepOnDisk = false) : durable(keepOnDisk) {
        char pattern[] = "/tmp/drelvan-pg-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        if (geteuid() == 0) {
            passwd* user = getpwnam("postgres");
            if (!user) throw std::runtime_error("no postgres user to run PostgreSQL as");
            uid = user->pw_uid;
            gid = user->pw_gid;
            if (chown(dir.c_str(), uid, gid) != 0) throw std::runtime_error("chown failed");
        }
        int status = runAndWait({std::string(kBinDir) + "/initdb", "-D", dir + "/data", "-A", "trust", "-U",
                                 "drelvan", "-E", "UTF8", "--locale=C", "--no-sync"});
        if (status != 0) throw std::runtime_error("initdb failed (see " + dir + "/log)");
        port = drelvan::testing::freeLoopbackPort();
        start();
    }
    ~PostgresCluster() {
        stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    std::string url() const { return "postgresql://drelvan@127.0.0.1:" + std::to_string(port) + "/postgres"; }
    bool running() const { return pid > 0; }

    /** Starts the server (again) and waits until it accepts connections. */
    void start() {
        pid = spawn({std::string(kBinDir) + "/postgres", "-D", dir + "/data", "-k", dir, "-p",
                     std::to_string(port), "-c", "listen_addresses=127.0.0.1", "-c", "max_connections=200",
                     "-c", durable ? "fsync=on" : "fsync=off"});
        std::string ping = "host=127.0.0.1 port=" + std::to_string(port) + " dbname=postgres user=drelvan";
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (PQping(ping.c_str()) != PQPING_OK) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                throw std::runtime_error("postgres exited at start (see " + dir + "/log)");
            }
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("postgres did not start");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    /** Fast shutdown (open connections are ended); waits for the server to exit. */
    void stop() {
        if (pid <= 0) return;
        kill(pid, SIGINT);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }

private:
    pid_t spawn(const std::vector<std::string>& argv) {
        std::string log = dir + "/log";
        pid_t child = fork();
        if (child == 0) {
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            if (geteuid() == 0 && (setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
            std::vector<char*> args;
            for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        return child;
    }

    int runAndWait(const std::vector<std::string>& argv) {
        pid_t child = spawn(argv);
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool durable;
    std::string dir;
    uid_t uid = 0;
    gid_t gid = 0;
    int port = 0;
    pid_t pid = -1;
};
