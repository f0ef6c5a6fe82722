// The login server's 1308-byte reply, checked and stored into the login record.
#include "fuzz/FuzzTarget.h"

#include <cstring>

#include "core/Zqcom/LoginCom.h"
#include "platform/Classes.h"

FUZZ_TARGET(login_reply)
{
    std::uint8_t reply[TZQLoginCom::ReplySize] = {};
    std::memcpy(reply, Data, std::min<std::size_t>(Size, sizeof reply));
    // One component for every input: each one's window would take a handle for good.
    static TZQLoginCom& login = *new TZQLoginCom;
    login.SetSite(Size > sizeof reply ? Data[sizeof reply] : 0);
    try {
        login.TakeReply(reply);
        login.ClientInfo->Message();
        login.ClientInfo->UserKey();
    } catch (const Exception&) {
    }
    fuzzing::Settle();
}
