#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace kitchen_test {

// This test program run again as a child, as a script runs it for one test (the balance report's
// workers, the gallery's walks): the test given by its GoogleTest filter, the environment with
// some variables replaced, its output in a log. Killed when still running at the end.
class ProgramRun {
public:
    ProgramRun(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& env,
               std::string log) :
        m_log(std::move(log))
    {
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            bool replaced = false;
            for (const auto& [name, value] : env) replaced = replaced || var.rfind(name + "=", 0) == 0;
            if (!replaced) vars.push_back(var);
        }
        for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& var : vars) envp.push_back(var.data());
        envp.push_back(nullptr);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filterArg = "--gtest_filter=" + filter;
        char* argv[] = {self.data(), filterArg.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_pid, self.c_str(), &actions, nullptr, argv, envp.data()) != 0) m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ProgramRun()
    {
        if (m_pid && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_status, 0);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return m_pid != 0; }
    bool signal(int number) const { return m_pid && !m_ended && ::kill(m_pid, number) == 0; }

    // Waits until the run has ended or the condition holds, at most the seconds given; true when
    // it has ended.
    template <class Condition>
    bool waitUntil(Condition holds, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            if (ended()) return true;
            if (holds() || std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    bool waitEnd(double seconds)
    {
        return waitUntil([] { return false; }, seconds);
    }

    bool ended()
    {
        if (!m_ended && m_pid && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_ended = true;
        return m_ended;
    }
    // How it ended: exited with a code, or died of a signal.
    bool exited() const { return m_ended && WIFEXITED(m_status); }
    int exitCode() const { return exited() ? WEXITSTATUS(m_status) : -1; }

    std::string output() const
    {
        std::ifstream in(m_log);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string m_log;
    pid_t m_pid = 0;
    int m_status = 0;
    bool m_ended = false;
};

} // namespace kitchen_test
