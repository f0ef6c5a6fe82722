/*
 * Converts an indicator configuration between its struct, a fixed 1208-byte little-endian image
 * and upper-case hexadecimal text, and keeps the panel height ratios of a chart. Writing goes from
 * the struct through ChartConfigToBytes to text; reading checks the text, fills a local byte
 * buffer and hands it to ChartConfigFromBytes. The two byte functions use the same offsets, so a
 * change to one must be made in the other.
 */
#include "outside/ZQBaseLib/ChartConfig.h"

#include "platform/Endian.h"

#include <algorithm>
#include <cstring>

TChartConfig::TChartConfig() : ratios_{0.75, 0.25} {}

void TChartConfig::SetPanelCount(int Count)
{
    // Clamped before the cast, since a negative int would turn into a huge size_t. Shrinking drops
    // the ratios at the end, and growing again gives those panels 0.
    ratios_.resize(static_cast<size_t>(std::clamp(Count, 0, MaxPanels)), 0.0);
}

double TChartConfig::GetPanelRatio(int Panel) const
{
    return Panel >= 0 && Panel < GetPanelCount() ? ratios_[static_cast<size_t>(Panel)] : 0.0;
}

void TChartConfig::SetPanelRatio(int Panel, double Ratio)
{
    if (Panel >= 0 && Panel < GetPanelCount())
        ratios_[static_cast<size_t>(Panel)] = Ratio;
}

void ChartConfigToBytes(const CHART_CONFIG& c, uint8_t (&b)[CHART_CONFIG_SIZE])
{
    LE::PutI32(b + 0, c.Kind);
    LE::PutI32(b + 4, c.Panel);
    std::memcpy(b + 8, c.Name, CHART_CONFIG::NameSize);
    LE::PutI32(b + 40, c.UsedParams);
    LE::PutI32(b + 44, c.Flags);
    // 20 parameters of 8 bytes fill offsets 48 to 207, so the colours start at 208.
    for (int i = 0; i < CHART_CONFIG::ParamCount; ++i)
        LE::PutF64(b + 48 + 8 * i, c.Params[i]);
    for (int i = 0; i < CHART_CONFIG::LineCount; ++i) {
        LE::PutI32(b + 208 + 4 * i, c.Colors[i]);
        LE::PutI32(b + 248 + 4 * i, c.Widths[i]);
    }
    std::memcpy(b + 288, c.Extra, CHART_CONFIG::ExtraSize);
}

void ChartConfigFromBytes(const uint8_t (&b)[CHART_CONFIG_SIZE], CHART_CONFIG& c)
{
    c.Kind = LE::GetI32(b + 0);
    c.Panel = LE::GetI32(b + 4);
    std::memcpy(c.Name, b + 8, CHART_CONFIG::NameSize);
    c.UsedParams = LE::GetI32(b + 40);
    c.Flags = LE::GetI32(b + 44);
    for (int i = 0; i < CHART_CONFIG::ParamCount; ++i)
        c.Params[i] = LE::GetF64(b + 48 + 8 * i);
    for (int i = 0; i < CHART_CONFIG::LineCount; ++i) {
        c.Colors[i] = LE::GetI32(b + 208 + 4 * i);
        c.Widths[i] = LE::GetI32(b + 248 + 4 * i);
    }
    std::memcpy(c.Extra, b + 288, CHART_CONFIG::ExtraSize);
}

std::string MakeConfigToStr(const CHART_CONFIG& Config)
{
    static const char digits[] = "0123456789ABCDEF";
    uint8_t bytes[CHART_CONFIG_SIZE];
    ChartConfigToBytes(Config, bytes);
    std::string text(2 * CHART_CONFIG_SIZE, '0');
    for (size_t i = 0; i < CHART_CONFIG_SIZE; ++i) {
        // High half first: byte 0xAB becomes "AB".
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0xF];
    }
    return text;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

bool MakeStrToConfig(const std::string& Text, CHART_CONFIG& Config)
{
    // The length has to be right before the loop indexes the text.
    if (Text.size() != 2 * CHART_CONFIG_SIZE)
        return false;
    uint8_t bytes[CHART_CONFIG_SIZE];
    for (size_t i = 0; i < CHART_CONFIG_SIZE; ++i) {
        int hi = HexDigit(Text[2 * i]), lo = HexDigit(Text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    // Config is first touched here, after every digit has passed.
    ChartConfigFromBytes(bytes, Config);
    return true;
}
