// The login server's 1308-byte reply, checked and stored into the login record.
#include "fuzz/FuzzTarget.h"

#include <cstring>

#include "core/Zqcom/LoginCom.h"
#include "platform/Classes.h"

FUZZ_TARGET(login_reply)
{
    std::uint8_t reply[TZQLoginCom::ReplySize] = {};
    std::memcpy(reply, Data, std::min<std::size_t>(Size, sizeof reply));
    TZQLoginCom login;
    login.SetSite(Size > sizeof reply ? Data[sizeof reply] : 0);
    try {
        login.TakeReply(reply);
        login.ClientInfo->Message();
        login.ClientInfo->UserKey();
    } catch (const Exception&) {
    }
}
