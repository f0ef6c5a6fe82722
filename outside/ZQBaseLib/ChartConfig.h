#pragma once
// The chart-configuration side of the base package: panel layout of a chart and the
// 1208-byte indicator configuration record with its text form, as the mini chart
// streams them in form files and hands them to the chart module.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Panel count and per-panel height ratios of one chart (panel 0 is the price panel).
class TChartConfig {
public:
    // A chart holds at most this many panels; larger counts are cut to it, so a damaged
    // form file cannot make a chart allocate without bound.
    static constexpr int MaxPanels = 32;

    TChartConfig();
    virtual ~TChartConfig() = default;

    int GetPanelCount() const { return static_cast<int>(ratios_.size()); }
    // Panels added take a ratio of 0 (the chart module then shares out the rest);
    // negative counts give no panel.
    void SetPanelCount(int Count);
    // 0.0 for a panel that does not exist.
    double GetPanelRatio(int Panel) const;
    // Ignored for a panel that does not exist.
    void SetPanelRatio(int Panel, double Ratio);

private:
    std::vector<double> ratios_;
};

#pragma pack(push, 1)
// One indicator configuration of a chart, 1208 bytes. Only the chart module gives the
// fields their meaning; the package stores and converts them.
struct CHART_CONFIG {
    static constexpr int NameSize = 32, ParamCount = 20, LineCount = 10, ExtraSize = 920;

    int32_t Kind = 0;                 // 0 chart kind or indicator number
    int32_t Panel = 0;                // 4 panel the indicator is drawn in
    char Name[NameSize] = {};         // 8 zero-terminated, code page 949
    int32_t UsedParams = 0;           // 40 parameters in use
    int32_t Flags = 0;                // 44
    double Params[ParamCount] = {};   // 48
    int32_t Colors[LineCount] = {};   // 208
    int32_t Widths[LineCount] = {};   // 248
    uint8_t Extra[ExtraSize] = {};    // 288
};
#pragma pack(pop)
static_assert(sizeof(CHART_CONFIG) == 1208);
static_assert(offsetof(CHART_CONFIG, Params) == 48 && offsetof(CHART_CONFIG, Colors) == 208);
static_assert(offsetof(CHART_CONFIG, Extra) == 288);

constexpr size_t CHART_CONFIG_SIZE = 1208;

// The record as its 1208 bytes, written field by field, little-endian; and back.
void ChartConfigToBytes(const CHART_CONFIG& Config, uint8_t (&Bytes)[CHART_CONFIG_SIZE]);
void ChartConfigFromBytes(const uint8_t (&Bytes)[CHART_CONFIG_SIZE], CHART_CONFIG& Config);

// The text form of one configuration: its 1208 bytes as 2416 hexadecimal digits.
std::string MakeConfigToStr(const CHART_CONFIG& Config);
// Parses the text form; false (and Config left as it was) for a text of another length
// or with a character that is no hexadecimal digit.
bool MakeStrToConfig(const std::string& Text, CHART_CONFIG& Config);
