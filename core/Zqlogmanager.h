// TZQLogManager: indents diagnostic lines and hands each to two events, the second one
// under a lock so that its handlers never run at the same time. Add may be called from
// any thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "platform/Classes.h"

using TZQAddLogEvent =
    std::function<void(TObject* Sender, TObject* LogSender, const std::string& ALog)>;

class TZQLogManager : public TComponent {
public:
    explicit TZQLogManager(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    std::string ClassName() const override { return "TZQLogManager"; }

    static constexpr const char* IndentUnit = "    ";

    // A non-empty text gets one indent unit per level in front.
    void Add(TObject* LogSender, const std::string& text);
    void IncIndent() { ++FIndentDepth; }
    void DecIndent();
    int IndentDepth() const { return FIndentDepth; }
    void SetIndentDepth(int n) { FIndentDepth = n < 0 ? 0 : n; }
    void Lock() { FLock.lock(); }
    void Unlock() { FLock.unlock(); }

    TZQAddLogEvent OnAddLog;
    TZQAddLogEvent OnSyncAddLog;

private:
    std::recursive_mutex FLock;
    std::atomic<int> FIndentDepth{0};
};
