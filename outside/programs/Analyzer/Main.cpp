// Analyzer: a stand-in of the companion program, for the main frame's tests and for
// tools/run. It takes the main program's command line
//
//   Analyzer MARKER HOST1 HOST2 PORT PROCESS MAINWINDOW VALUE1 VALUE2
//
// (the secret values arrive as key=value lines on standard input, ended by an empty
// line; the command line holds placeholders for them), publishes its control window
// (class "TControlF", caption "ControlF"), answers the registered messages and writes
// every step to a transcript that a test can read: the file named by
// ANALYZER_TRANSCRIPT, else "Analyzer.transcript" beside the program.
//
// ANALYZER_SCRIPT lists messages to send to the main window once it is up, separated
// by ",": NAME:WPARAM:LPARAM with NAME one of setbcode2, setbcode, starttime, findcode,
// findpopup, position, save, end, user, or "wait:MS" (a pause) or "exit" (end now).
// It ends on "__PELU_END__" or when its standard input closes (the main program ended).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <memory>
#include <vector>

#include <poll.h>

#include <unistd.h>

#include "platform/Application.h"
#include "platform/ExtCtrls.h"
#include "platform/SysUtils.h"
#include "platform/WindowStation.h"

namespace {

const char* const Names[9] = {"__BREVANCHART2_SETBCODE__", "__PELU_SETBCODE__", "__PELU_STARTTIME__",
                              "__PELU_FINDCODE__",         "__PELU_FINDPOPUP__", "__PELU_POSITION__",
                              "__PELU_SAVE__",             "__PELU_END__",       "__PELU_USER__"};
const char* const Short[9] = {"setbcode2", "setbcode", "starttime", "findcode", "findpopup",
                              "position",  "save",     "end",       "user"};
constexpr UINT kInputClosed = WM_USER + 1;
constexpr UINT kNextStep = WM_USER + 2;

class Companion {
public:
    Companion(int argc, char** argv)
    {
        const char* t = std::getenv("ANALYZER_TRANSCRIPT");
        FTranscript = t && *t ? t : ExtractFilePath(ParamStr0()) + "Analyzer.transcript";
        for (int i = 1; i < argc; ++i)
            FArgs.push_back(argv[i]);
        for (int i = 0; i < 9; ++i)
            FNumbers[i] = RegisterWindowMessage(Names[i]);
        if (const char* s = std::getenv("ANALYZER_SCRIPT")) {
            std::istringstream in(s);
            for (std::string step; std::getline(in, step, ',');)
                if (!step.empty())
                    FScript.push_back(step);
        }
    }

    int Run()
    {
        std::string line = "args " + std::to_string(FArgs.size());
        for (const std::string& a : FArgs)
            line += " " + a;
        Write(line);
        if (FArgs.size() != 8 || FArgs[0].size() != 17) {
            Write("not started by the main program");
            return 2;
        }
        FMain = static_cast<HWND>(std::strtoul(FArgs[5].c_str(), nullptr, 10));
        // The private channel: key=value lines up to an empty line.
        std::string channel;
        for (std::string l; std::getline(std::cin, l) && !l.empty();)
            channel += (channel.empty() ? "" : " ") + l;
        Write("channel " + channel);

        FSelf = AllocateHWnd([this](TMessage& m) { WndProc(m); });
        SetWindowClass(FSelf, "TControlF", "ControlF");
        Write("window " + std::to_string(FSelf));
        // The main program's end closes the pipe. The watcher is joined before the
        // process ends: a second pipe tells it to stop when the loop ends first.
        int stop[2];
        if (::pipe(stop) != 0)
            return 3;
        HWND self = FSelf;
        std::thread watcher([self, wake = stop[0]] {
            pollfd fds[2] = {{0, POLLIN, 0}, {wake, POLLIN, 0}};
            for (;;) {
                if (::poll(fds, 2, -1) < 0)
                    continue;
                if (fds[1].revents)
                    return;
                char c;
                if (fds[0].revents && ::read(0, &c, 1) <= 0)
                    break;
            }
            PostMessage(self, kInputClosed, 0, 0);
        });
        PostMessage(FSelf, kNextStep, 0, 0);
        Application->Run();
        Write("end");
        char one = 1;
        (void)!::write(stop[1], &one, 1);
        watcher.join();
        ::close(stop[0]);
        ::close(stop[1]);
        FTimers.clear();
        DeallocateHWnd(FSelf);
        return 0;
    }

private:
    void Write(const std::string& line)
    {
        std::ofstream(FTranscript, std::ios::app) << line << "\n";
    }

    void Step()
    {
        if (FStep >= FScript.size())
            return;
        std::string step = FScript[FStep++];
        std::vector<std::string> parts;
        std::istringstream in(step);
        for (std::string p; std::getline(in, p, ':');)
            parts.push_back(p);
        if (parts[0] == "exit") {
            Write("exit");
            Application->Terminate();
            return;
        }
        if (parts[0] == "wait") {
            int ms = parts.size() > 1 ? std::atoi(parts[1].c_str()) : 100;
            FTimers.push_back(std::make_unique<TTimer>(nullptr));
            TTimer* t = FTimers.back().get();
            t->SetInterval(static_cast<UINT>(ms));
            t->OnTimer = [this, t](TObject*) {
                t->SetEnabled(false);
                PostMessage(FSelf, kNextStep, 0, 0);
            };
            t->SetEnabled(true);
            return;
        }
        for (int i = 0; i < 9; ++i) {
            if (parts[0] != Short[i])
                continue;
            WPARAM w = parts.size() > 1 ? std::strtoul(parts[1].c_str(), nullptr, 10) : 0;
            LPARAM l = parts.size() > 2 ? std::strtol(parts[2].c_str(), nullptr, 10) : 0;
            bool ok = PostMessage(FMain, FNumbers[i], w, l);
            Write(std::string("sent ") + Names[i] + " " + std::to_string(w) + " " + std::to_string(l) +
                  (ok ? "" : " (no window)"));
        }
        PostMessage(FSelf, kNextStep, 0, 0);
    }

    void WndProc(TMessage& m)
    {
        if (m.Msg == kNextStep) {
            Step();
            return;
        }
        if (m.Msg == kInputClosed) {
            Write("input closed");
            Application->Terminate();
            return;
        }
        for (int i = 0; i < 9; ++i) {
            if (m.Msg != FNumbers[i])
                continue;
            Write(std::string("got ") + Names[i] + " " + std::to_string(m.WParam) + " " + std::to_string(m.LParam) +
                  " from " + std::to_string(MessageSenderProcess()));
            if (i == 7)
                Application->Terminate();
            return;
        }
    }

    std::string FTranscript;
    std::vector<std::string> FArgs;
    std::vector<std::string> FScript;
    size_t FStep = 0;
    std::vector<std::unique_ptr<TTimer>> FTimers; // the script's waits
    UINT FNumbers[9] = {};
    HWND FSelf = 0;
    HWND FMain = 0;
};

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    Application->Initialize();
    Companion c(argc, argv);
    return c.Run();
}
