// zrhab-lobbyd as a process of its own, as the README starts it: its stdout read for the ports it
// prints, its stderr into a file; killed when the test ends without stopping it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace lobbytest {

class CDaemonProcess {
public:
    // program: the daemon's path; args after it; stderrPath: where its log goes.
    CDaemonProcess(const std::string& program, std::vector<std::string> args, const std::string& stderrPath) {
        int out[2] = {-1, -1};
        if (pipe2(out, O_CLOEXEC) != 0) return;
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
    }
    ~CDaemonProcess() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
    }
    CDaemonProcess(const CDaemonProcess&) = delete;
    CDaemonProcess& operator=(const CDaemonProcess&) = delete;

    // The number after prefix on its stdout ("lobby port ", "http port "); -1 when it never came
    // (the daemon ended, or printed nothing for a generous while).
    int ReadPort(const std::string& prefix) {
        for (int waited = 0; waited < 300; ++waited) {
            const std::size_t at = m_text.find(prefix);
            if (at != std::string::npos && m_text.find('\n', at) != std::string::npos)
                return std::atoi(m_text.c_str() + at + prefix.size());
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(m_out, buffer, sizeof buffer);
            if (n <= 0) return -1;
            m_text.append(buffer, static_cast<std::size_t>(n));
        }
        return -1;
    }
    // The line after prefix on its stdout; empty when it never came.
    std::string ReadLine(const std::string& prefix) {
        if (ReadPort(prefix) < -1) return {};
        const std::size_t at = m_text.find(prefix);
        if (at == std::string::npos) return {};
        const std::size_t end = m_text.find('\n', at);
        return m_text.substr(at + prefix.size(), end == std::string::npos ? std::string::npos : end - at - prefix.size());
    }
    // SIGTERM, as an operator stops it; its exit code, -1 when it did not exit.
    int Stop() {
        kill(pid, SIGTERM);
        int status = 0;
        const pid_t done = waitpid(pid, &status, 0);
        pid = -1;
        return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid = -1;

private:
    int m_out = -1;
    std::string m_text;
};

}  // namespace lobbytest
