// Record-set fill from real-time packet bodies and text-tree parsing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/Zqclasses.h"

namespace {

// The tick body layout: the header code, then the body fields at their offsets.
const char* const kTickLayout =
    "BCODE;INT;4;true;브레반코드;\r\n"
    "DATE;INT;4;true;날짜;\r\n"
    "TIME;INT;4;true;시간;\r\n"
    "JANG;SHORT;2;true;장구분;\r\n"
    "DAEBI_TAG;CHAR;1;true;등락구분;\r\n"
    "CUR_PRICE;INT;4;true;현재가;\r\n"
    "OPEN_PRICE;INT;4;true;시가;\r\n"
    "HIGH_PRICE;INT;4;true;고가;\r\n"
    "LOW_PRICE;INT;4;true;저가;\r\n"
    "VOLUME;INT;4;true;누적거래량;\r\n"
    "CASH;INT;4;true;누적거래대금(천원);\r\n"
    "DAEBI;INT;4;true;전일대비;\r\n"
    "DAEBI_RATE;INT;4;true;등락율;\r\n"
    "TIME_VOL;INT;4;true;순간 체결량;\r\n"
    "SEQ_NO;INT;4;true;틱번호;\r\n";

struct Slot { int Offset; int Width; }; // width 4, 2 or 1 bytes
// Slot i describes schema field i + 1, since BCODE does not come from the body. The order must
// follow kTickLayout. The one-byte field at 10 is followed by an unused byte, so the next field
// starts at 12.
const Slot kSlots[] = {{0, 4}, {4, 4}, {8, 2}, {10, 1}, {12, 4}, {16, 4}, {20, 4}, {24, 4},
                       {28, 4}, {32, 4}, {36, 4}, {40, 4}, {44, 4}, {48, 4}};
// The last slot starts at 48 and is 4 bytes wide.
constexpr int kBodySize = 52;

// Joins the bytes lowest first, whatever the host's byte order, then narrows to the field's width
// so that the sign carries over: FF FF with n = 2 gives -1, not 65535.
std::int32_t Le(const unsigned char* p, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= std::uint32_t(p[i]) << (8 * i);
    return n == 2 ? std::int16_t(v) : n == 1 ? std::int8_t(v) : std::int32_t(v);
}

// Random bytes from a fixed seed: the values mean nothing as prices, but they are the same in
// every run.
std::vector<unsigned char> Bodies(int count)
{
    std::mt19937 rng(7);
    std::vector<unsigned char> b(std::size_t(count) * kBodySize);
    for (auto& c : b)
        c = (unsigned char)rng();
    return b;
}

// Refills all 15 fields of r, picking the setter by slot width, so a reused record keeps nothing
// from the packet before.
void Parse(TZQRecord* r, int code, const unsigned char* body)
{
    r->GetFields(0)->SetAsInt(code);
    for (int i = 0; i < 14; ++i) {
        TZQField* f = r->GetFields(i + 1);
        int v = Le(body + kSlots[i].Offset, kSlots[i].Width);
        if (kSlots[i].Width == 2)
            f->SetAsShort(short(v));
        else if (kSlots[i].Width == 1)
            f->SetAsChar(char(v));
        else
            f->SetAsInt(v);
    }
}

// The body set holds one record that every packet refills.
void BM_RecordSetFillBody(benchmark::State& state)
{
    TZQRecordSet rs;
    rs.SetSchema(kTickLayout);
    // Current() needs a record to stand on before the first Parse.
    rs.Append();
    const int n = 4096;
    auto bodies = Bodies(n);
    int i = 0;
    for (auto _ : state) {
        Parse(rs.Current(), 10005930, bodies.data() + std::size_t(i) * kBodySize);
        // Field 5 is CUR_PRICE, counting from BCODE as 0.
        benchmark::DoNotOptimize(rs.FieldByIndex(5)->GetAsInt());
        i = (i + 1) % n;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("rows");
}
BENCHMARK(BM_RecordSetFillBody);

// Rows appended one per packet, with lookups by name as a screen reads them.
void BM_RecordSetAppendRows(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto bodies = Bodies(n);
    for (auto _ : state) {
        // The set is made inside the timed loop, so reading the schema and freeing the rows count
        // too.
        TZQRecordSet rs;
        rs.SetSchema(kTickLayout);
        for (int i = 0; i < n; ++i)
            Parse(rs.Append(), 10005930, bodies.data() + std::size_t(i) * kBodySize);
        benchmark::DoNotOptimize(rs.FieldByName("CUR_PRICE")->GetAsInt());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel("rows");
}
BENCHMARK(BM_RecordSetAppendRows)->Arg(1000)->Arg(10000);

// A screen reading a filled set from the first record to the last.
void BM_RecordSetWalkRows(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto bodies = Bodies(n);
    TZQRecordSet rs;
    rs.SetSchema(kTickLayout);
    for (int i = 0; i < n; ++i)
        Parse(rs.Append(), 10005930, bodies.data() + std::size_t(i) * kBodySize);
    for (auto _ : state) {
        // The prices are random 32-bit values, and 100000 of them can overflow an int.
        long long sum = 0;
        // The end is found by comparing the current record with the last one, after its value was
        // added, so the last row is counted. This needs n to be at least 1.
        for (rs.First(); ; rs.Next()) {
            sum += rs.FieldByIndex(5)->GetAsInt();
            if (rs.Current() == rs.GetRecords(n - 1))
                break;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetLabel("rows");
}
BENCHMARK(BM_RecordSetWalkRows)->Arg(1000)->Arg(100000);

// Repeats a bracketed heading with up to 12 entry lines until the size is reached; the first entry
// is "일봉 차트 0;F100000.so;1;0=100000". cmd runs on across headings, so no two entries share a
// number. The text may pass the asked size by part of its last line.
std::string MenuText(std::size_t bytes)
{
    std::string t;
    int cmd = 100000;
    while (t.size() < bytes) {
        t += "[차트분석]\r\n";
        for (int k = 0; k < 12 && t.size() < bytes; ++k, ++cmd)
            t += "일봉 차트 " + std::to_string(k) + ";F" + std::to_string(cmd) + ".so;1;0=" +
                 std::to_string(cmd) + "\r\n";
    }
    return t;
}

void BM_NodeParseMenuText(benchmark::State& state)
{
    // About 1 MiB, built once outside the timing. Each iteration parses it into a new node, whose
    // freeing is timed as well.
    std::string text = MenuText(1 << 20);
    for (auto _ : state) {
        TZQNode n;
        n.SetText(text);
        benchmark::DoNotOptimize(n.GetCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_NodeParseMenuText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
