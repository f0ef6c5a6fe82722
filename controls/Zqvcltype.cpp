/*
 * Holds the tables that turn enum values into display names, the currency texts, and three lookup
 * helpers. A control or editor passes a names array with its count to GetNames to fill a list.
 * GetComponentNames fills a list with components of one class instead. ConvCompType turns a change
 * code into an index of ZQValueCompTypeNames.
 */
#include "controls/Zqvcltype.h"

#include "platform/FormsCtl.h"

namespace ZQBrevan2 {

// The header's extern declarations must come first, since a const at namespace scope is otherwise
// local to its file. The count is taken here, where the array's length is known: Alignment gets 3.
#define ZQ_TABLE(Name, ...)                                  \
    const char* const Name##Names[] = {__VA_ARGS__};         \
    const int Name##Count = int(sizeof(Name##Names) / sizeof(Name##Names[0]));

ZQ_TABLE(Alignment, "왼쪽정렬", "오른쪽정렬", "가운데정렬")
ZQ_TABLE(TextLayout, "위쪽정렬", "가운데정렬", "아래쪽정렬")
ZQ_TABLE(ZQBorderStyle, "없음", "단일")
ZQ_TABLE(ZQButtonStyle, "일반", "납작", "투명")
ZQ_TABLE(ZQValueCompType, "없음", "상한", "상승", "보합", "하락", "하한")
ZQ_TABLE(ZQGridCellType, "문자열", "숫자형", "날짜형", "시간형")
ZQ_TABLE(ZQGridControlType, "일반", "Push", "Toggle")
ZQ_TABLE(ZQCellSignType, "부호없음", "색상표시", "음수표시", "음양표시", "도형표시")
ZQ_TABLE(ZQCellColorType, "폰트설정", "기준값", "기준필드", "기준셀")
ZQ_TABLE(ZQPreCalcType, "(없음)", "값 * 1000", "값 * 100", "값 * 10", "값 / 10", "값 / 100", "값 / 1000")
ZQ_TABLE(ZQImgButtonStyle, "버튼", "드롭다운")
ZQ_TABLE(ZQVTabBtnType, "버튼", "공백")
ZQ_TABLE(ZQDirection, "왼쪽", "위", "오른쪽", "아래")
ZQ_TABLE(ZQModalResult, "mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore", "mrYes", "mrNo",
         "mrAll", "mrNoToAll", "mrYesToAll")
ZQ_TABLE(ZQButtonState, "bsUp", "bsDisabled", "bsDown", "bsExclusive", "bsHover")
#undef ZQ_TABLE

const std::string CurrencyType[4] = {"", "원", "￦", "＄"};
const bool CurrencyPos[4] = {true, false, true, true};

void GetNames(TStrings* List, const char* const* Table, unsigned Count)
{
    if (!List || !Table)
        return;
    for (unsigned i = 0; i < Count; ++i)
        List->Add(Table[i]);
}

void GetComponentNames(TControl* Control, TStrings* List, const std::string& ClassName)
{
    if (!Control || !List)
        return;
    TComponent* container = GetParentForm(Control);
    // A host form of class TWinControlForm is passed over in favour of the control's owner.
    if (!container || container->ClassName() == "TWinControlForm")
        container = Control->Owner();
    if (!container)
        return;
    for (int i = 0; i < container->ComponentCount(); ++i) {
        TComponent* c = container->Components(i);
        if (c->ClassName() == ClassName)
            List->AddObject(c->Name(), c);
    }
}

// Codes are characters, not numbers: '4' gives 5 (하한) and '5' gives 4 (하락). Anything else gives 6,
// one past the last name, so test for it before indexing.
uint8_t ConvCompType(int Code)
{
    // The server numbers the lower limit 4 and a fall 5; the table has fall first.
    switch (Code) {
    case '0': return 0;
    case '1': return 1;
    case '2': return 2;
    case '3': return 3;
    case '4': return 5;
    case '5': return 4;
    default: return 6;
    }
}

} // namespace ZQBrevan2
