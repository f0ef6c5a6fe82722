// The local address, the form-showing test and the query-count notice to an outside
// debug window.
#pragma once

#include <cstdint>
#include <string>

class IFormState;

namespace ZQCommon {

// The machine's first IPv4 address masked with mask (network part) or its complement
// (host part), as "a.b.c.d"; the mask's lowest byte applies to the first number. Any
// failure gives "".
std::string GetNetworkAddress(std::uint32_t mask);
std::string GetHostAddress(std::uint32_t mask);
// Removes every leading "0." and trailing ".0"; an address of zeros only becomes "".
std::string TrimAddress(const std::string& text);
// The masking of GetNetworkAddress on a given address (bytes in address order).
std::string MaskAddress(const unsigned char address[4], std::uint32_t mask);

// The form is set, not in the middle of being shown and not destroying its window.
bool CanFormShow(const IFormState* form);

// Sends the window of class "TfmDebugList", when one runs, a WM_COPYDATA with wparam
// and a record holding number as its data word and the text's bytes. Nothing happens
// without such a window.
//
// The caller never waits: the window lives in another process that may be slow or hung,
// so the messages go, in order, from a thread of their own. That thread looks the window
// up once and keeps it until a send to it fails; while none runs, it looks again at most
// every DebugListLookupInterval ms. Messages beyond DebugListQueueLimit waiting are
// dropped.
void SendDebugMessage(std::uintptr_t wparam, const std::string& text, int number);
inline constexpr int DebugListLookupInterval = 5000;
inline constexpr int DebugListQueueLimit = 1000;
// Forgets the window and the time of the last look, so that the next message looks at
// once; and waits until every message queued so far was sent or dropped.
void ForgetDebugListWindow();
void FlushDebugMessages();

} // namespace ZQCommon
