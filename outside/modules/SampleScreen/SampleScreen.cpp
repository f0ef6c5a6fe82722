// The sample screen module: a screen with a manager, a real-time component, a query
// component and a symbol combo box that lists what it receives. Some commands misbehave
// on purpose, so that the runtime's handling of broken screens can be seen:
//   900002  CreateFrame gives no form
//   900003  the screen's set-up raises
//   900004  the screen's code change raises
// Built with SAMPLE_INSTANCE_RAISES its GetInstance raises; built with SAMPLE_DEVELOPER it
// is the developer module of the 9901xx commands.
#include "core/Zqdataset.h"
#include "core/Zqglobal.h"
#include "core/Zqhtsctrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "platform/SysUtils.h"

#define SAMPLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

enum { cmdNoForm = 900002, cmdSetupRaises = 900003, cmdCodeChangeRaises = 900004 };

class TfmSampleScreen : public TForm {
public:
    TfmSampleScreen(TComponent* AOwner, int ACommand) : TForm(AOwner), FCommand(ACommand)
    {
        SetBounds(40, 40, 420, 300);
        Manager = new TZQManager(this);
        Manager->SetName("Manager");
        Real = new TZQReal(this);
        Real->SetName("Real");
        Real->SetTR(ZQCommon::REAL_S1);
        Query = new TZQQuery(this);
        Query->SetName("Query");
        Query->SetTR(ZQCommon::QUERY_B1);
        Combo = new TZQJongmokComboBox(this);
        Combo->SetName("JongmokComboBox");
        Combo->SetParent(this);
        Combo->SetLeft(8);
        Combo->SetTop(8);
        Combo->SetUse(TZQJongmokComboBox::usStock, true);
        Combo->SetUse(TZQJongmokComboBox::usJisu, true);
        Received = new TListBox(this);
        Received->SetName("Received");
        Received->SetParent(this);
        Received->SetBounds(8, 40, 404, 252);

        Manager->OnSetupDefault = [this](TObject*) {
            Note("설정 " + std::to_string(FCommand));
            if (FCommand == cmdSetupRaises)
                throw Exception("설정 실패");
        };
        Manager->OnCodeChange = [this](TObject*, int code, int, int, const char*) {
            if (FCommand == cmdCodeChangeRaises)
                throw Exception("종목 변경 실패");
            Note("종목 " + std::to_string(code));
            Real->DeleteJongmokAll();
            Real->AppendJongmok(code, 0);
            Query->ParamSet()->FieldByName("BCODE")->SetAsInt(code);
            Query->ParamSet()->FieldByName("COUNT")->SetAsInt(5);
            try {
                Query->Request();
            } catch (const Exception& e) {
                Note("조회 불가: " + e.Message); // not logged in yet
            }
        };
        // Inter-data from the frame: the adjustment list's length, the chart's symbol
        // record for the interest screen (its code in the first four bytes), the
        // interest screen's record, an import folder, any other code with its integers.
        Manager->OnInterData = [this](TObject*, int c, int a, int b, void* p, void*) {
            if (c == 30046 && p)
                Note("조정 " + std::to_string(static_cast<TList*>(p)->Count()));
            else if (c == 30040 && p && Manager->Scene())
                LE::PutI32(static_cast<uint8_t*>(p), Manager->Scene()->BCode);
            else if (c == 15015 && p)
                Note("관심 " + std::to_string(b) + " " + std::to_string(LE::GetI32(static_cast<uint8_t*>(p))));
            else if ((c == 15014 || c == 30022) && p)
                Note("자료 " + std::to_string(c) + " " + static_cast<const char*>(p));
            else
                Note("자료 " + std::to_string(c) + " " + std::to_string(a) + " " + std::to_string(b));
        };
        Manager->OnControlCode = [this](int c, int id, const char*) {
            Note("제어 " + std::to_string(c) + " " + std::to_string(id));
        };
        Real->OnReceivePacket = [this](TObject*, const uint8_t*, int n) {
            ++Packets;
            if (Packets <= 5 || Packets % 50 == 0)
                Note("실시간 " + std::to_string(Packets) + " (" + std::to_string(n) + " bytes)");
        };
        Query->OnReceivePacket = [this](TObject*, const uint8_t*, int) {
            Note("조회 " + std::to_string(Query->BodySet()->RecordCount()) + " rows");
        };
        // The box's choice becomes the screen's code.
        Combo->OnCodeChange = [this](TObject* s, int code, int a1, int a2, const char* t) {
            if (TScene* scene = Manager->Scene())
                scene->CodeChange(s, code, a1, a2, t);
        };
    }
    std::string ClassName() const override { return "TfmSampleScreen"; }

    void Note(const std::string& line)
    {
        Received->Items()->Add(line);
        if (Received->Items()->Count() > 200)
            Received->Items()->Delete(0);
    }

    TZQManager* Manager;
    TZQReal* Real;
    TZQQuery* Query;
    TZQJongmokComboBox* Combo;
    TListBox* Received;
    int Packets = 0;

private:
    int FCommand;
};

} // namespace

SAMPLE_EXPORT TCustomForm* CreateFrame(HWND, int ACommand)
{
    if (ACommand == cmdNoForm)
        return nullptr;
    auto* form = new TfmSampleScreen(Application, ACommand);
#ifdef SAMPLE_DEVELOPER
    form->Note("개발 모듈");
#endif
    return form;
}

SAMPLE_EXPORT int32_t GetInstance()
{
#ifdef SAMPLE_INSTANCE_RAISES
    throw Exception("GetInstance 실패");
#endif
    return 0x5A17E000;
}
