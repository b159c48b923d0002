#include "support/GameProcesses.h"

#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

std::string GameProcess::Log() const {
    std::ifstream in(data + "log.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> GameProcess::Digests() const {
    std::vector<std::string> out;
    std::ifstream in(data + "digest.txt");
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

void GameProcesses::Prepare(int count, const std::string& tag) {
    dir = MakeTempFolder(tag);
    for (int i = 0; i < count; ++i)
        machines.push_back(GameProcess{CopyDemoData(tag + std::to_string(i)), ""});
}

bool GameProcesses::Launch(int i, const std::vector<std::string>& environment, const std::vector<std::string>& prefix) {
    GameProcess& m = machines[static_cast<size_t>(i)];
    WriteFileBytes(m.data + "script.txt", std::vector<uint8_t>(m.script.begin(), m.script.end()));
    std::vector<std::string> env = {"TARVEK2_HEADLESS=1",
                                    "TARVEK2_LOG=1",
                                    "TARVEK2_DATA=" + m.data,
                                    "TARVEK2_SCRIPT=" + m.data + "script.txt",
                                    "XDG_STATE_HOME=" + m.data + "state",
                                    "TARVEK2_NET_DIGEST=" + m.data + "digest.txt",
                                    "PATH=/usr/bin:/bin"};
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = prefix;
    args.push_back(TARVEK2_GAME_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string log = m.data + "log.txt";
    // The child does only what is safe between a fork and an exec while other threads of the test run.
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 || ::chdir(m.data.c_str()) != 0) ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    m.pid = pid;
    return true;
}

bool GameProcesses::AwaitFile(const std::string& path, int seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (PlatFileExists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void GameProcesses::AwaitAll(int seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (GameProcess& m : machines) {
        // The process's end wakes the wait (a descriptor of the process where the system gives one).
        int ended = m.pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, m.pid, 0)) : -1;
        while (m.pid > 0 && m.status < 0) {
            int st = 0;
            pid_t r = ::waitpid(m.pid, &st, WNOHANG);
            if (r == m.pid) {
                m.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                break;
            }
            auto now = std::chrono::steady_clock::now();
            if (now > end) {
                ::kill(m.pid, SIGKILL);
                ::waitpid(m.pid, nullptr, 0);
                m.status = 999;  // hung
                break;
            }
            if (ended >= 0) {
                pollfd p{ended, POLLIN, 0};
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
                ::poll(&p, 1, static_cast<int>(std::min<long long>(left + 1, 1000)));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        if (ended >= 0) ::close(ended);
    }
}

void GameProcesses::Clear() {
    for (GameProcess& m : machines)
        if (m.pid > 0 && m.status < 0) {
            ::kill(m.pid, SIGKILL);
            ::waitpid(m.pid, nullptr, 0);
        }
    for (GameProcess& m : machines)
        RemoveTree(m.data);
    if (!dir.empty()) RemoveTree(dir);
    machines.clear();
    dir.clear();
}

int GameProcesses::Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
