#include "core/Zqcommon/Host.h"

#include <cstdio>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/Codec.h"
#include "platform/FormState.h"
#include "platform/Messages.h"

namespace ZQCommon {

namespace {

bool FirstAddress(unsigned char out[4])
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &res) != 0 || !res)
        return false;
    bool ok = false;
    for (addrinfo* p = res; p; p = p->ai_next)
        if (p->ai_family == AF_INET) {
            const auto* sin = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
            const auto* bytes = reinterpret_cast<const unsigned char*>(&sin->sin_addr.s_addr);
            for (int i = 0; i < 4; ++i)
                out[i] = bytes[i];
            ok = true;
            break;
        }
    ::freeaddrinfo(res);
    return ok;
}

} // namespace

std::string MaskAddress(const unsigned char address[4], std::uint32_t mask)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", unsigned(address[0] & (mask & 0xFF)),
                  unsigned(address[1] & ((mask >> 8) & 0xFF)),
                  unsigned(address[2] & ((mask >> 16) & 0xFF)),
                  unsigned(address[3] & ((mask >> 24) & 0xFF)));
    return buf;
}

std::string GetNetworkAddress(std::uint32_t mask)
{
    unsigned char a[4];
    return FirstAddress(a) ? MaskAddress(a, mask) : std::string();
}

std::string GetHostAddress(std::uint32_t mask)
{
    unsigned char a[4];
    return FirstAddress(a) ? MaskAddress(a, ~mask) : std::string();
}

std::string TrimAddress(const std::string& text)
{
    std::string s = text;
    while (s.rfind("0.", 0) == 0)
        s.erase(0, 2);
    while (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.erase(s.size() - 2);
    return s == "0" ? std::string() : s;
}

bool CanFormShow(const IFormState* form)
{
    return form && !form->FormShowing() && !form->FormDestroyingHandle();
}

} // namespace ZQCommon

namespace ZQCommon {

namespace {
// The outside debug tool's window is found through the window station's lookup by
// class name across the user's processes; until a station offers one, none is found.
HWND FindDebugListWindow() { return 0; }
} // namespace

void SendDebugMessage(std::uintptr_t wparam, const std::string& text, int number)
{
    HWND wnd = FindDebugListWindow();
    if (!wnd)
        return;
    std::string bytes = ToCp949Lossy(text);
    COPYDATASTRUCT data;
    data.dwData = std::uintptr_t(number);
    data.cbData = DWORD(bytes.size());
    data.lpData = bytes.data();
    SendMessage(wnd, WM_COPYDATA, wparam, LPARAM(&data));
}

} // namespace ZQCommon
