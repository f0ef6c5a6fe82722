#pragma once
// The N-day candle dialog ("n 일봉"): the number of days one candle of the chart spans,
// 1 to 500.

#include <string>

#include "platform/Forms.h"

class TZQEdit;
class TZQImgButton;
class TZQLabel;

class TfrmN1Bong : public TForm {
public:
    explicit TfrmN1Bong(TComponent* AOwner);
    std::string ClassName() const override { return "TfrmN1Bong"; }

    TZQEdit* edtN;
    TZQLabel* Label1;
    TZQImgButton* btnOk;
    TZQImgButton* btnCancel;

    // The entry's number (it always holds one from 1 to 500).
    int Value() const;
    void SetValue(int N);
    void edtNChange(TObject* Sender);
    void FormKeyPress(TObject* Sender, char32_t& Key);
    // The text an entry text becomes: "3" for no number, "1" for 0 and less, "500" above.
    static std::string Corrected(const std::string& Text);

private:
    std::string FChecked = "3";
    bool FCorrecting = false;
};
