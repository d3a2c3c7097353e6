// The simulator program as a person starts it beside the program, in the
// test's device root (the child inherits VELTRANO_ROOT): "tssim --com 3"
// maps "COM3:" to its terminal and adds and selects its profile, then
// answers until it is stopped. It measures in a scene, and SIGHUP has it
// read the scene (and the fault script) again, as after an edit.
#pragma once

#include "TestSupport.h"
#include "UiTestHooks.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class SimulatorProcess {
public:
    ~SimulatorProcess() { Stop(); }
    // Starts "tssim --com 3 --scene <scene> --transcript <transcript>" (and
    // "--script <faults>" when given) and waits until it says the profile is
    // selected; false (with its output) when it does not.
    bool Start(const std::string& scene, const std::string& transcript, std::string& output,
               const std::string& faults = std::string())
    {
        std::vector<std::string> args = {"--com", "3", "--scene", scene, "--transcript", transcript};
        if (!faults.empty())
            args.insert(args.end(), {"--script", faults});
        return StartProgram("tssim", args, transcript, output);
    }
    // Starts a simulator program of the build ("tssim", "gnsssim") with its
    // arguments, as a person starts it with "--com N", and waits until it
    // says its profile is selected; false (with its output) when it does
    // not. The transcript is the file its "--transcript" argument names.
    bool StartProgram(const std::string& name, std::vector<std::string> args, const std::string& transcript,
                      std::string& output)
    {
        m_transcript = transcript;
        int out[2];
        if (::pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = vl::test::BuildDir() + "/bin/" + name;
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            m_pid = -1;
            ::close(out[0]);
            output = "cannot start " + program;
            return false;
        }
        // Its lines, until the one that says the program will reach it.
        bool ready = false;
        for (int waited = 0; !ready && waited < 100; ++waited) {
            pollfd p {out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buf[512];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            output.append(buf, static_cast<std::size_t>(n));
            ready = output.find("selected") != std::string::npos;
        }
        ::close(out[0]);
        return ready;
    }
    // Has the simulator read its scene and fault script again (as a person
    // does with "kill -HUP" after editing them) and waits until its
    // transcript says so (tssim: "! scene set", gnsssim: "! script read
    // again").
    bool ReadAgain(const std::string& said = "! scene set")
    {
        const std::size_t before = Said(said);
        if (m_pid <= 0 || ::kill(m_pid, SIGHUP) != 0)
            return false;
        return vl::ui::test::PumpUntil([&] { return Said(said) > before; }, 5000);
    }
    // How many lines of the transcript contain the text.
    std::size_t Said(const std::string& text) const
    {
        const std::string said = vl::test::ReadHostFile(m_transcript);
        std::size_t n = 0;
        for (std::size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1))
            ++n;
        return n;
    }
    void Stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_transcript;
};
