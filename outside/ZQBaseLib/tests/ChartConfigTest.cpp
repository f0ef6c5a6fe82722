/*
 * Checks the limits of the panel ratios, the byte layout of a configuration record and its text
 * form. The record tests share Sample, which sets entries at the ends of the arrays so that a
 * shifted offset shows up in the bytes.
 */
#include "outside/ZQBaseLib/ChartConfig.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TChartConfig, PanelsKeepTheirRatiosAndOutsidePanelsReadZero)
{
    TChartConfig c;
    EXPECT_EQ(c.GetPanelCount(), 2);
    c.SetPanelCount(3);
    c.SetPanelRatio(2, 0.2);
    c.SetPanelRatio(3, 9.0); // no such panel
    EXPECT_EQ(c.GetPanelRatio(0), 0.75);
    EXPECT_EQ(c.GetPanelRatio(2), 0.2);
    EXPECT_EQ(c.GetPanelRatio(3), 0.0);
    EXPECT_EQ(c.GetPanelRatio(-1), 0.0);
    // Far above the limit, so the count is cut to 32; the negative count below is cut to 0.
    c.SetPanelCount(1 << 30);
    EXPECT_EQ(c.GetPanelCount(), TChartConfig::MaxPanels);
    c.SetPanelCount(-5);
    EXPECT_EQ(c.GetPanelCount(), 0);
}

CHART_CONFIG Sample()
{
    CHART_CONFIG c;
    c.Kind = 17;
    // -2 is stored as FE FF FF FF, which shows both the byte order and the sign.
    c.Panel = -2;
    std::strcpy(c.Name, "MACD");
    c.UsedParams = 3;
    c.Params[0] = 12;
    c.Params[19] = -0.125;
    c.Colors[9] = 0x00FF00;
    c.Widths[0] = 2;
    c.Extra[919] = 0xAB;
    return c;
}

TEST(ChartConfigRecord, BytesAreLittleEndianFieldByField)
{
    uint8_t b[CHART_CONFIG_SIZE];
    ChartConfigToBytes(Sample(), b);
    EXPECT_EQ(b[0], 17);
    EXPECT_EQ(b[4], 0xFE);
    EXPECT_EQ(b[7], 0xFF);
    // Five bytes, so the terminating zero is compared too.
    EXPECT_EQ(std::memcmp(b + 8, "MACD", 5), 0);
    EXPECT_EQ(b[40], 3);
    // 12.0 is 0x4028000000000000.
    EXPECT_EQ(b[48 + 7], 0x40);
    EXPECT_EQ(b[48 + 6], 0x28);
    // Colors[9] starts at 208 + 36 = 244, and 0x00FF00 has its FF in the second byte, 245.
    EXPECT_EQ(b[208 + 36 + 1], 0xFF);
    EXPECT_EQ(b[248], 2);
    EXPECT_EQ(b[1207], 0xAB);
}

TEST(ChartConfigRecord, TextRoundTripAndBadTextsLeaveTheRecord)
{
    std::string text = MakeConfigToStr(Sample());
    ASSERT_EQ(text.size(), 2416u);
    CHART_CONFIG back;
    ASSERT_TRUE(MakeStrToConfig(text, back));
    uint8_t a[CHART_CONFIG_SIZE], b[CHART_CONFIG_SIZE];
    ChartConfigToBytes(Sample(), a);
    ChartConfigToBytes(back, b);
    EXPECT_EQ(std::memcmp(a, b, CHART_CONFIG_SIZE), 0);

    std::string lower = text;
    for (char& ch : lower)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    CHART_CONFIG fromLower;
    EXPECT_TRUE(MakeStrToConfig(lower, fromLower));
    EXPECT_EQ(fromLower.Params[19], -0.125);

    // The empty text and those of 2415 and 2417 characters fail on length; the last has the right
    // 2416 and fails on the digit G.
    for (std::string bad : {std::string(), text.substr(1), text + "0", "G" + text.substr(1)}) {
        CHART_CONFIG kept;
        kept.Kind = 5;
        EXPECT_FALSE(MakeStrToConfig(bad, kept));
        EXPECT_EQ(kept.Kind, 5);
    }
}

} // namespace
