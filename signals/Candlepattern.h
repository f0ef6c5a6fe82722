#pragma once
// Candlestick recognition over a window of ten bars, newest first. Codes: 0 no pattern,
// 1-59 complete patterns, 1000 + n the variant of pattern n whose shape is there but not
// the trend the pattern needs.

#include <string>

class TCandleDefine {
public:
    // Window fill and analysis. count is how many values of each array to take (at most 11).
    void SetGrobalData(const double* open, const double* high, const double* low,
                       const double* close, double count);
    void StartAnal();
    void SetData() {}
    void LoadTextData() {}

    static int Round(double x);
    static int Trunc(double x);
    int PatternColor(int k) const;
    int HowBodySize(int k) const;
    static bool ValueSame(long double a, long double b, double t);
    bool UpTrend(int k) const;
    bool DownTrend(int k) const;
    bool BodyBigShadow(int k) const;
    bool StarOk(int k) const;
    bool DojiOk(int k) const;

    // Classifiers: each writes the code found (0 when none) and returns it.
    int OneDLL(int& code);
    int TWoDLL(int& code);
    int THreeDLL(int& code);
    int DojiSort(int& code);
    int MarubozuSort(int& code);
    int NormalSort(int& code);
    int CandleDLL(int& code);

    // Korean display texts; empty for codes without one. The second argument is unused.
    static std::string ReturnPatternName(int code, int = 0);
    static const char* ExplainPattern(int code);

    double colour[3] = {};
    double bodyClass[3] = {};
    long double avgBody = 0;
    double open[11] = {};
    double high[11] = {};
    double low[11] = {};
    double close[11] = {};

private:
    double Body(int k) const;
    double Upper(int k) const;
    double Lower(int k) const;
    void TrendMeans(int k, int& cm, int& hm, int& lm) const;
    bool White(int k) const { return colour[k] == 0; }
    bool Black(int k) const { return colour[k] == 1; }
    int B(int k) const { return static_cast<int>(bodyClass[k]); }
};
