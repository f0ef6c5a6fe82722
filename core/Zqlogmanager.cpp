/*
 * Puts the current indent in front of a log line and passes it to both events in turn.
 */
#include "core/Zqlogmanager.h"

void TZQLogManager::DecIndent()
{
    int d = FIndentDepth.load();
    // A failed exchange reloads d, so threads racing here never take the depth below zero.
    while (d > 0 && !FIndentDepth.compare_exchange_weak(d, d - 1)) {
    }
}

void TZQLogManager::Add(TObject* LogSender, const std::string& text)
{
    std::string line;
    if (!text.empty()) {
        int depth = FIndentDepth.load();
        line.reserve(text.size() + std::size_t(depth) * 4);
        for (int i = 0; i < depth; ++i)
            line += IndentUnit;
    }
    line += text;
    if (OnAddLog)
        OnAddLog(this, LogSender, line);
    if (OnSyncAddLog) {
        std::lock_guard<std::recursive_mutex> guard(FLock);
        OnSyncAddLog(this, LogSender, line);
    }
}
