// Writes the seeds of every target under the folder given: what the stand-ins send
// (real-time packets of every kind, query replies, hello and heartbeat), records built
// with the project's own writers (login reply, patch records, window station frames,
// files of every kind), so that the fuzzer starts from inputs the parsers accept.
//
//     fuzz_seeds OUTDIR      -> OUTDIR/<target>/<name>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Oxunfiletransunit.h"
#include "controls/Zqbrevan2vclreg.h"
#include "controls/Zqsearchedit.h"
#include "core/Zqclasses/DataList.h"
#include "core/Zqclasses/Node.h"
#include "core/Zqcom/LoginCom.h"
#include "core/Zqcom/RealCom.h"
#include "core/Zqcommon/Packet.h"
#include "core/Zqdataset.h"
#include "core/Zqglobal/Favorites.h"
#include "core/Zqpublished.h"
#include "fuzz/FuzzTarget.h"
#include "outside/servers/MarketFeed.h"
#include "outside/servers/QueryService.h"
#include "outside/servers/Settings.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/FormFile.h"
#include "platform/Forms.h"
#include "platform/Station/Wire.h"
#include "platform/testing/PublishedProbe.h"
#include "platform/Zip.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using namespace ZQCommon;

namespace {

// Main sets this once before it calls any generator. Put builds each path from it.
fs::path gOut;

// Makes the target's folder if it is not there yet, so the order of the generators doesn't matter.
// The name must be a plain file name, since no folder below the target's is made. A file of the
// same name is replaced, and the temporary stream closes it at the end of the statement.
void Put(const std::string& target, const std::string& name, const void* data, std::size_t size)
{
    fs::path dir = gOut / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}
void Put(const std::string& target, const std::string& name, const Bytes& b) { Put(target, name, b.data(), b.size()); }
void Put(const std::string& target, const std::string& name, const std::string& s) { Put(target, name, s.data(), s.size()); }

// Joins the parts in the order given; an empty part adds nothing. Mind the brackets at the calls:
// Bytes{3} is one byte of value 3, while Bytes(300, 'd') is 300 bytes.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes r;
    for (const Bytes& p : parts)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

// Turns the fixed array a Pack call gives into Bytes, so that Cat can join packed records of
// different sizes.
template <std::size_t N>
Bytes B(const std::array<std::uint8_t, N>& a)
{
    return Bytes(a.begin(), a.end());
}

// The buffer is zeroed before the frame is written, so whatever a caller does not fill in
// afterwards stays zero.
Bytes Frame(std::uint16_t tr, std::size_t total, std::int32_t bcode = 0)
{
    Bytes p(total, 0);
    PutTRFrame(p.data(), total, tr, bcode);
    return p;
}

void RealTime()
{
    standin::MarketFeed feed(7);
    Bytes stream;
    int n = 0;
    for (std::uint16_t tr : standin::MarketFeed::Kinds()) {
        Bytes p = feed.Packet(tr, 10000020, 3);
        ERealTR kind = GetLocalRealTR(tr);
        // The real_data seed swaps the packet's first 16 bytes for one byte holding the local
        // kind, so a packet of 100 bytes gives a seed of 1 + 84. The packet must be at least 16
        // bytes long.
        Bytes body(p.begin() + 16, p.end());
        body.insert(body.begin(), std::uint8_t(kind));
        Put("real_data", "kind-" + std::to_string(tr), body);
        Put("packet_frame", "packet-" + std::to_string(tr), Cat({Bytes{0}, p}));
        stream.insert(stream.end(), p.begin(), p.end());
        ++n;
    }
    Bytes hello = Frame(TZQRealCom::HelloTR, TZQRealCom::HelloSize);
    LE::PutI32(hello.data() + 48, 3);
    // Copies nine characters without a terminator; the zero fill from Frame leaves byte 81 as the
    // end of the text.
    std::memcpy(hello.data() + 72, "127.0.0.1", 9);
    LE::PutI32(hello.data() + 88, 1);
    Bytes beat = Frame(TZQRealCom::HeartbeatTR, 20);
    Bytes news = feed.News();
    Put("real_com", "hello-then-feed", Cat({Bytes{0, 255}, hello, beat, stream}));
    Put("real_com", "both-sources", Cat({Bytes{0x55, 4}, news, beat, stream}));
    Put("packet_frame", "stream", Cat({Bytes{7}, stream}));
}

void Queries()
{
    standin::Settings settings = standin::Settings::Parse("[query]\nmax_rows = 12\ntrade_date = 20261221\n");
    standin::MarketFeed feed(3);
    standin::QueryService service(settings, &feed);
    Bytes stream;
    // Starts at 1, so kind 0 gets no request. The kind is also stored as one byte in front of the
    // reply, which holds it as long as n stays below 256.
    for (int n = 1; n < QUERY_TR_COUNT; ++n) {
        TZQQuery q;
        EQueryTR kind = EQueryTR(n);
        q.SetTR(kind);
        TZQRecordSet* p = q.ParamSet();
        // Kinds differ in their parameters, so a name this kind lacks is passed over and the same
        // four calls serve all of them.
        auto set = [&](const char* name, int v) {
            if (p->FindField(name) >= 0)
                p->FieldByName(name)->SetAsInt(v);
        };
        set("BCODE", 10000010);
        set("COUNT", 6);
        set("REQ_COUNT", 4);
        set("E_DATE", 20261218);
        Bytes request;
        // Keeps a copy of the request bytes for the service to answer. The handler has to be set
        // before Request, and it must have run by the time Request returns, because request is
        // read right after.
        q.OnRequest = [&](TObject*, const std::uint8_t* b, int len) { request.assign(b, b + len); };
        q.Request();
        // A kind the service gives no bytes for leaves no seed of its own and adds nothing to the
        // joined stream.
        Bytes reply = service.Answer(request);
        if (reply.empty())
            continue;
        Put("query_data", "kind-" + std::to_string(n), Cat({Bytes{std::uint8_t(n)}, reply}));
        stream.insert(stream.end(), reply.begin(), reply.end());
    }
    Put("query_com", "replies", Cat({Bytes{255}, stream}));
    Put("query_com", "replies-in-pieces", Cat({Bytes{3}, stream}));
}

void Login()
{
    Bytes reply = Frame(10002, TZQLoginCom::ReplySize);
    // Points into reply's own buffer, so reply must not grow while info is in use. The field
    // offsets below count from the end of the header.
    std::uint8_t* info = reply.data() + TR_HEADER_SIZE;
    WriteCp949Field(info + CLIENT_INFO_CLIENT::MessageAt, CLIENT_INFO_CLIENT::MessageSize, "다른 곳에서 접속 중입니다");
    WriteCp949Field(info + CLIENT_INFO_CLIENT::UserKeyAt, CLIENT_INFO_CLIENT::UserKeySize, "0100zqtest");
    WriteCp949Field(info + CLIENT_INFO_CLIENT::RealHostAt, CLIENT_INFO_CLIENT::RealHostSize, "127.0.0.1");
    Put("login_reply", "reply", Cat({reply, Bytes{100}}));
    // Cat copied the reply for the first seed, so this changes the second alone: the same texts,
    // with 1 instead of 0 in the first four bytes after the header.
    LE::PutI32(info, 1);
    Put("login_reply", "elsewhere", Cat({reply, Bytes{100}}));
}

void Patch()
{
    // The counts have to agree with what follows them: Count is 2 and the entry is sent twice,
    // Length is 300 and the body is 300 bytes of 'd'.
    PATCH_LIST_HEADER list;
    list.Count = 2;
    Bytes entry = B(PATCH_CMD{.Command = 1, .Path = "/a.zip"}.Pack());
    // Reuses a packed command as a list entry by overwriting its first four bytes; the path stays
    // where Pack put it.
    LE::PutI32(entry.data(), 1);
    PATCH_TRANSFER_HEADER h;
    h.Path = "srv/파일.bin";
    h.Length = 300;
    PATCH_ERROR e;
    e.Text = "파일이 없습니다 : /none.zip";
    Bytes file = Cat({B(h.Pack()), Bytes(300, 'd'), B(PackPatchShort(PATCH_CODE_TRANSFER_FOOTER))});
    Put("patch_client", "list", Cat({Bytes{255}, B(list.Pack()), entry, entry, B(PackPatchShort(PATCH_CODE_LIST_FOOTER))}));
    Put("patch_client", "file-ok", Cat({Bytes{3}, file, B(PackPatchShort(PATCH_CODE_OK))}));
    Put("patch_client", "error", Cat({Bytes{255}, B(e.Pack())}));
}

void Station()
{
    // The order of the calls is the order of the fields on the wire, so moving one changes the
    // message. Three messages are framed separately and then joined, giving the parser several in
    // one input.
    zqwire::Writer find;
    find.U32(0x5357515A);
    find.U8(4);
    find.U8(1);
    find.Text("TfmDebugList");
    find.U8(0);
    find.Text("");
    zqwire::Writer send;
    send.U32(0x5357515A);
    send.U8(1);
    send.U32(65);
    send.U32(0x004A); // WM_COPYDATA
    send.U64(1);
    send.U64(0);
    send.U8(1);
    send.U64(3);
    send.Text("QueryCount");
    zqwire::Writer is;
    is.U32(0x5357515A);
    is.U8(3);
    is.U32(65);
    Put("station", "requests", find.Frame() + send.Frame() + is.Frame());
}

void Files()
{
    // The menu's first record ends in CR LF and its second in LF alone, so both line ends are
    // covered.
    std::string line = "M;100;0;3;1001;0;" + ToCp949("현재가") + ";" + ToCp949("현재") + ";7;0;;Scene.so;2;0;1;0;";
    Put("menu_file", "menu", "\x05" + std::string("//comment\r\n") + line + "\r\n" +
                                 "S;101;100;3;1004;0;x;y;7;0;http://x;m.so;2;0;1;0;\n");
    // LOOP has its own name in its value, and the last line has nothing before the equals sign.
    Put("path_file", "lines", "\x06/CHARTS" + std::string("CHARTS=$(DATA)/Chart\r\nLOOP=$(WORK)/LOOP/x\r\n=no\r\n"));
    Put("ini_file", "settings", "\x10; top\r\n[Main]\r\nDebug = 1\r\nQuoted=\" v \"\r\n[" + ToCp949("한글") + "]\r\nk=v\r\n");
    Put("data_list", "list", ToCp949("CODE=1;NAME=2;PRICE=3\r\n005930;삼성;70000\r\n000660;하이닉스;120000\r\n"));
    // The explicit length keeps the NUL: the bytes are 2, '=', ';' and 0. Without it the string
    // would stop after three. The params seed below does the same with two bytes.
    Put("text_tree", "tree", std::string("\x02=;\x00", 4) + ";" + "a=1;b=2;c;" + ToCp949("가=3") + ";");
    Put("signal_file", "params", std::string("\x1a\x00", 2) + "Greater\nLess\n\nBuy\nSell\n////\n" +
                                      std::string(4 * 3000, '\0'));
    // The codec target takes its cut from the first byte. Here that is the lead byte of a Hangul
    // character, at least 0x81 or 129, so the cut lies beyond the seed's 28 bytes. The tail adds
    // 0xFF, which starts no character, and the lead byte 0xB0 with nothing after it.
    Put("codec", "korean", ToCp949("삼성전자 현재가 70,000원") + "\x81\xfe\xff" + "\xb0");
    // Zeroed first because the struct's memory is written out as it stands, which ties the seed to
    // this build's layout.
    TZQSearchEditInfo info{};
    info.count = 3;
    for (int i = 0; i < 26; ++i) {
        info.item[i].letter = char('A' + i);
        // The first three items get states 0, 1, 0 and the other 23 get 2. The bracket opens at
        // item 0 and closes at item 2, with the negation on item 1 between them.
        info.item[i].state = i < 3 ? i % 2 : 2;
        info.item[i].order = i;
        info.item[i].bracket = i == 0 ? 1 : i == 2 ? -1 : 0;
        info.item[i].negation = i == 1 ? 1 : 0;
        info.item[i].bitValue = 1 << (i % 31);
    }
    Put("search_edit", "formula", &info, sizeof info);
    // Both fields land in the first 524 bytes, the code at 12 to 17 and the name at 44 to 55; the
    // second 524 stay zero.
    std::string master(524 * 2, '\0');
    std::memcpy(master.data() + 12, "005930", 6);
    std::string name = ToCp949("삼성전자    ");
    std::memcpy(master.data() + 44, name.data(), name.size());
    Put("master_file", "stock", "\x00" + master);
}

void Zips()
{
    fuzzing::TempFolder work;
    std::uint8_t text[] = "master data\n";
    // The size counts the literal's terminator, so each file is 13 bytes and ends in a NUL.
    work.Write("Master/stock.dat", text, sizeof text);
    work.Write("Master/한글.txt", text, sizeof text);
    TZipBuilder zip;
    // The archive lies beside Master, not in it, so the pattern below does not pick up the archive
    // itself.
    zip.ZipFileName = work.Path() + "/seed.zip";
    zip.AddRootDir = work.Path();
    zip.FSpecArgs.Add(work.Path() + "/Master/*.*");
    if (zip.Add() == ZIP_OK) {
        std::ifstream in(zip.ZipFileName, std::ios::binary);
        // The extra parentheses keep this from being read as the declaration of a function.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Put("zip_archive", "masters", bytes);
    }
}

std::string FileBytes(const fs::path& p)
{
    // A file that cannot be opened gives an empty string, not an exception.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both sets as the store writes them, and the older single-file form beside them.
void Favorites()
{
    fuzzing::TempFolder work;
    TZQFavoriteStore store(work.Path() + "/user", [](const char*, _FAV_CHANGE*, int, int) {});
    store.TradeDate = 20260105;
    const std::string older = ">>" + ToCp949("반도체") + ";255;16711680;20260105;\r\n" + "11005930;" +
                              ToCp949("삼성전자") + ";0;0;0;0;0;0;0;0;0;0;0;0;\r\n>>" + ToCp949("a/b:c=112") +
                              ";0;0;0;\r\n11000660;x;1;2;3\r\n";
    for (int set = 0; set < 2; ++set) {
        fs::create_directories(ZQFavorites::SetFolder(store.UserPath(), set));
        // Several names hold characters that file names may not have on some systems, such as
        // slash, colon, quotes and asterisk. Item files are therefore looked up by the converted
        // name further down.
        const char* groups[] = {"반도체", "자동차", "a/b:c", "은행 \"우선\"", "Group*?"};
        for (const char* g : groups) {
            store.AppendFavGroup(g, set);
            for (int code : {11005930, 11000660, 11035420, 21000001}) {
                ZQCommon::TZQFavData d{};
                d.Code = code;
                WriteCp949Field(d.Text, sizeof d.Text, "삼성전자");
                d.BuyAim = 70000;
                store.AppendFav(g, &d, set);
            }
        }
        store.ModifyFavGroup("자동차", clRed, clBlue, set);
        // The favorites target reads bit 0 as the set and bit 1 as leave to change things, so this
        // is 2 or 3. It splits the rest at NUL bytes: the group list, the older form, then one
        // item file per group. Part i + 2 goes to the i-th group listed, so the files must follow
        // in the order the groups were appended.
        std::string input(1, char(set | 2));
        input += FileBytes(store.GroupListFile(set));
        input += std::string(1, '\0') + older;
        for (const char* g : groups)
            input += std::string(1, '\0') + FileBytes(store.ItemFile(ZQFavorites::ConvertFavGroupName(g), set));
        Put("favorites", set ? "favorites" : "temporary", input);
    }
    // Flags 5 mean set 1 with bit 2 choosing the fallback location, and no changes. The NUL ends
    // an empty group list, which makes the older text the second part.
    Put("favorites", "fallback", std::string("\x05\0", 2) + older);
}

// One form holding a component of every registered class of the controls and the core,
// once as made and once with every published value changed (owned objects and
// collection items included).
void Forms()
{
    // Comes first because FindClass looks the classes up by name below.
    Zqbrevan2vclreg::Register();
    std::vector<std::string> classes = ZQPublished::CoreClasses();
    for (const std::string& c : Zqbrevan2vclreg::PaletteClasses())
        classes.push_back(c);
    for (int changed = 0; changed < 2; ++changed) {
        TForm form(nullptr);
        form.SetName("SeedForm");
        form.SetCaption("주문");
        int n = 0;
        for (const std::string& cls : classes) {
            try {
                // The form owns what is created here and frees it at the end of each round, so the
                // text must be written before then.
                TComponent* c = FindClass(cls).Create(&form);
                // The number is taken after creation succeeded, so a class that throws in Create
                // leaves no gap. Mutate then gets the number already raised: C0 is changed with 1.
                c->SetName("C" + std::to_string(n++));
                // Components that are no controls have an owner but no parent.
                if (auto* ctrl = dynamic_cast<TControl*>(c))
                    ctrl->SetParent(&form);
                if (changed)
                    Mutate(*c, n);
            } catch (const Exception&) {
            }
        }
        Put("form_file", changed ? "every_class_changed" : "every_class", WriteFormText(&form));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTDIR\n");
        return 2;
    }
    gOut = argv[1];
    // Needed before Forms, which builds a real form and its components.
    fuzzing::StartApplication();
    RealTime();
    Queries();
    Login();
    Patch();
    Station();
    Files();
    Zips();
    Favorites();
    Forms();
    return 0;
}
