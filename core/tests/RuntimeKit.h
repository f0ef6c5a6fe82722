// What the runtime tests share: a window that keeps what the capture channel sends it,
// screens built in code (a form with a manager, real-time and query components), and the
// registration and log packets as the user daemon gets them.
#pragma once

#include "core/Zqcommon/Packet.h"
#include "core/Zqdataset.h"
#include "core/Zqdebug.h"
#include "core/Zqglobal.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "platform/Messages.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace runtimekit {

using Bytes = std::vector<uint8_t>;

// A window of this process in the capture tool's place.
struct CaptureSink {
    struct Record {
        int Channel, Kind;
        Bytes Data;
    };
    std::vector<Record> Got;
    HWND Wnd = AllocateHWnd([this](TMessage& m) {
        if (m.Msg != WM_COPYDATA)
            return;
        const auto* d = reinterpret_cast<const COPYDATASTRUCT*>(m.LParam);
        const auto* b = static_cast<const uint8_t*>(d->lpData);
        Got.push_back({int(m.WParam & 0xFFFF), int(m.WParam >> 16), Bytes(b, b + d->cbData)});
        m.Result = 1;
    });
    ~CaptureSink()
    {
        if (Wnd)
            DeallocateHWnd(Wnd);
    }
    // Introduces this window to the runtime with a text.
    void Handshake(TZQGlobal& g, const std::string& text = ZQDebug::DefaultHandshake)
    {
        std::string block = text + std::string(1, '\0');
        COPYDATASTRUCT d{0, DWORD(block.size()), block.data()};
        SendMessage(g.Handle(), WM_COPYDATA, WPARAM(Wnd), reinterpret_cast<LPARAM>(&d));
    }
    std::vector<Bytes> Of(int channel, int kind) const
    {
        std::vector<Bytes> r;
        for (const Record& x : Got)
            if (x.Channel == channel && x.Kind == kind)
                r.push_back(x.Data);
        return r;
    }
    std::vector<std::string> Traces() const
    {
        std::vector<std::string> r;
        for (const Bytes& b : Of(8, 0))
            r.emplace_back(b.begin(), b.end());
        return r;
    }
    bool Traced(const std::string& text) const
    {
        for (const std::string& t : Traces())
            if (t == text)
                return true;
        return false;
    }
};

// The registration packet the user daemon gets.
inline Bytes Registration(const std::vector<std::pair<int32_t, int32_t>>& pairs, uint8_t flag)
{
    Bytes p(24 + 8 * pairs.size(), 0);
    ZQCommon::PutTRFrame(p.data(), p.size(), 11000);
    LE::PutI32(p.data() + 16, int32_t(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
        LE::PutI32(p.data() + 20 + 8 * i, pairs[i].first);
        LE::PutI32(p.data() + 24 + 8 * i, pairs[i].second);
    }
    p[20 + 8 * pairs.size()] = flag;
    return p;
}

// The remote log packet the user daemon gets (texts already within their limits).
inline Bytes LogLine(const std::string& name, const std::string& key, const std::string& text)
{
    Bytes p(324, 0);
    ZQCommon::PutTRFrame(p.data(), p.size(), 11010);
    WriteCp949Field(p.data() + 16, 16, name);
    WriteCp949Field(p.data() + 32, 32, key);
    WriteCp949Field(p.data() + 64, 257, text);
    return p;
}

inline std::string Hex(const Bytes& b)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t c : b) {
        s.push_back(digits[c >> 4]);
        s.push_back(digits[c & 15]);
    }
    return s;
}

// A real-time packet of a kind, code and detail whose body starts with a mark, so that a
// test tells its own packets from a live feed's.
inline Bytes RealPacket(uint16_t tr, int32_t code, int32_t detail, int32_t mark = 0x7A7A7A7A, size_t total = 64)
{
    Bytes p(total, 0);
    ZQCommon::PutTRFrame(p.data(), total, tr, code, detail);
    LE::PutI32(p.data() + 16, mark);
    return p;
}

// A screen built in code: a manager, real-time components and a query component.
class TTestScreen : public TForm {
public:
    struct Got {
        TZQReal* Real;
        int TR, Code, Detail, Mark;
    };

    explicit TTestScreen(TComponent* AOwner, int reals = 2, ZQCommon::ERealTR kind = ZQCommon::REAL_S1)
        : TForm(AOwner)
    {
        Manager = new TZQManager(this);
        Manager->SetName("Manager");
        for (int i = 0; i < reals; ++i) {
            auto* r = new TZQReal(this);
            r->SetName("Real" + std::to_string(i + 1));
            r->SetTR(kind);
            r->OnReceivePacket = [this](TObject* s, const uint8_t* b, int n) {
                Received.push_back({static_cast<TZQReal*>(s), LE::Get16(b), LE::GetI32(b + 8), LE::GetI32(b + 12),
                                    n >= 20 ? LE::GetI32(b + 16) : 0});
            };
            Reals.push_back(r);
        }
        Query = new TZQQuery(this);
        Query->SetName("Query");
        Query->SetTR(ZQCommon::QUERY_B1);
        Query->OnReceivePacket = [this](TObject*, const uint8_t*, int) { ++Replies; };
    }

    // Packets with the test's mark that reached a component.
    int Marked(TZQReal* r, int code = 0, int mark = 0x7A7A7A7A) const
    {
        int n = 0;
        for (const Got& g : Received)
            if (g.Real == r && g.Mark == mark && (code == 0 || g.Code == code))
                ++n;
        return n;
    }

    TZQManager* Manager;
    std::vector<TZQReal*> Reals;
    TZQQuery* Query;
    std::vector<Got> Received;
    int Replies = 0;
};

} // namespace runtimekit
