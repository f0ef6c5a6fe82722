/*
 * Routes messages by number: SetMessageHandler fills a table kept per object, and Dispatch looks
 * the number up there or falls back to DefaultHandler.
 */
#include "platform/System.h"

#include <unordered_map>

#include "platform/Messages.h"
#include "platform/SysUtils.h"

struct TObject::Handlers {
    std::unordered_map<std::uint32_t, std::function<void(TMessage&)>> Map;
};

// Defined here, where Handlers is a complete type, because unique_ptr must be able to delete it.
TObject::TObject() = default;
TObject::~TObject() = default;

bool TObject::ClassNameIs(const std::string& name) const { return SameText(ClassName(), name); }

void TObject::Dispatch(TMessage& Message)
{
    if (FHandlers) {
        auto it = FHandlers->Map.find(Message.Msg);
        if (it != FHandlers->Map.end()) {
            // A copy runs: the handler may remove or replace itself.
            auto handler = it->second;
            handler(Message);
            return;
        }
    }
    DefaultHandler(Message);
}

void TObject::DefaultHandler(TMessage&) {}

void TObject::SetMessageHandler(std::uint32_t Msg, std::function<void(TMessage&)> Handler)
{
    // The table is made on first registration; until then Dispatch sees a null pointer.
    if (!FHandlers)
        FHandlers = std::make_unique<Handlers>();
    // An empty function unregisters the number.
    if (Handler)
        FHandlers->Map[Msg] = std::move(Handler);
    else
        FHandlers->Map.erase(Msg);
}

void Abort() { throw EAbort("Operation aborted"); }
