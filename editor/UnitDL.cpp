// The download window's design, its handlers and the download.
#include "editor/UnitDL.h"

#include "editor/Messages.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"
#include "platform/gui/BorderIcons.h"
#include "textprep/HtmlToText.h"
#include "textprep/jconvert.h"

namespace Quillet {

TFormDL* FormDL = nullptr;

namespace {

// A label caption that shows S as it is: "&" would mark an access key,
// and addresses are full of them ("?a=1&b=2").
std::string Literal(const std::string& S) {
    std::string Out;
    for (char C : S) {
        Out += C;
        if (C == '&') Out += '&';
    }
    return Out;
}

}  // namespace

TFormDL::TFormDL(TComponent* Owner)
    : TForm(Owner), LabelSite(this), LabelInfo(this), ButtonCancel(this), HttpCli1(this) {
    SetName("FormDL");
    SetCaption("\xC0\xDE\xB3\xDD\xDB\xB0\xC4\xDE\x92\x86");  // ﾀﾞｳﾝﾛｰﾄﾞ中
    SetBorderStyle(bsDialog);
    SetBorderIcons(*this, 0);  // no system menu, no close box
    Position = poScreenCenter;
    SetFont(DefaultFormFont());
    SetClientSize(341, 101);

    LabelSite.SetAutoSize(false);
    LabelSite.SetWordWrap(true);
    LabelSite.SetBounds(8, 8, 325, 17);
    LabelInfo.SetAutoSize(false);
    LabelInfo.SetWordWrap(true);
    LabelInfo.SetBounds(8, 36, 325, 13);

    ButtonCancel.SetCaption("\xB7\xAC\xDD\xBE\xD9");  // ｷｬﾝｾﾙ
    ButtonCancel.SetBounds(133, 66, 75, 25);
    ButtonCancel.SetCancel(true);
    ButtonCancel.OnClick = [this](TObject* Sender) { ButtonCancelClick(Sender); };

    HttpCli1.SetName("HttpCli1");
    HttpCli1.Agent = "Fenrock";
    HttpCli1.NoCache = true;
    HttpCli1.MaxBodySize = kMaxPageBytes;
    HttpCli1.OnDocBegin = [this](TObject* Sender) { HttpCli1DocBegin(Sender); };
    HttpCli1.OnDocData = [this](TObject* Sender) { HttpCli1DocData(Sender); };
    HttpCli1.OnDocEnd = [this](TObject* Sender) { HttpCli1DocEnd(Sender); };

    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    // The window closes only when its download is over; a close request
    // from the desktop (it has no close box) counts as Cancel.
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) {
        CanClose = false;
        ButtonCancelClick(Sender);
    };
}

void TFormDL::FormCreate(TObject*) {
    FStream.Clear();
    FLines.Clear();
}

void TFormDL::FormShow(TObject*) {
    FCancelled = false;
    if (FormMainQuillet && !FMainBusy) FMainBusy.emplace(*FormMainQuillet);
}

void TFormDL::FormHide(TObject*) {
    FMainBusy.reset();
}

void TFormDL::Hide() {
    TForm::Hide();
    FormHide(this);
}

void TFormDL::ButtonCancelClick(TObject*) {
    FCancelled = true;
    HttpCli1.Abort();
}

void TFormDL::HttpCli1DocBegin(TObject*) {
    ShowInfo(kDLStart);
}

void TFormDL::HttpCli1DocData(TObject*) {
    ShowInfo(kDLReceiving);
}

void TFormDL::HttpCli1DocEnd(TObject*) {
    ShowInfo(kDLEnd);
}

void TFormDL::ShowInfo(const char* Text) {
    LabelInfo.SetCaption(Text);
    if (Application) Application->ProcessMessages();
}

void TFormDL::DownloadToEditor(const std::string& URL, bool HTML) {
    try {
        std::string Text;
        DownloadText(URL, Text);
        if (FCancelled) {
            HttpCli1.Abort();
            Hide();
            return;
        }
        if (Text.empty()) return;
        // The code conversion keeps every line break: without the HTML
        // reduction the page is judged before it is converted.
        if (!HTML && !RoomForPage(Text)) return;
        Text = ConvertCode(Text, jcSjis);
        if (HTML) {
            Text = HtmlToText(FormMainQuillet->AWKStr1, Text, [] { Application->ProcessMessages(); });
            if (!RoomForPage(Text)) return;
        }
        FormMainQuillet->RichEditMain.SetText(Text);
        // The page is saved nowhere yet: closing must ask before it goes.
        FormMainQuillet->RichEditMain.SetModified(true);
    } catch (...) {
        ShowInfo(kDLFailed);
        HttpCli1.Abort();
    }
}

// A page the editor cannot take in (too many lines, too little memory)
// fails as a download does, after a box that says why.
bool TFormDL::RoomForPage(const std::string& Text) {
    const size_t Lines = LineCountOf(Text);
    if (Lines > kMaxPageLines) {
        ShowInfo(kDLFailed);
        ErrorBox(std::string(MsgTooManyLines.Text) + "\r\n" + kTooManyLinesHave + std::to_string(Lines) +
                     kTooManyLinesLimit + std::to_string(kMaxPageLines) + kTooManyLinesEnd,
                 MsgTooManyLines.Caption);
        return false;
    }
    if (FormMainQuillet->RoomForText(Text, Lines)) return true;
    ShowInfo(kDLFailed);
    return false;
}

void TFormDL::DownloadText(const std::string& URL, std::string& Result) {
    Result.clear();
    LabelSite.SetCaption(Literal(URL));
    ShowInfo(kDLStart);
    bool Ok = true;
    FStream.Clear();
    HttpCli1.RcvdStream = &FStream;
    HttpCli1.URL = URL;
    const recProxy& P = ProxySettings;
    HttpCli1.Proxy = P.Enable ? P.Server : std::string();
    HttpCli1.ProxyPort = P.Enable ? std::to_string(P.Port) : std::string("80");
    HttpCli1.ProxyUsername = P.Enable ? P.User : std::string();
    HttpCli1.ProxyPassword = P.Enable ? P.Pass : std::string();
    try {
        HttpCli1.Get();
        FStream.SetPosition(0);
    } catch (...) {
        Ok = false;  // the caller tells the user when the editor stays empty
    }
    if (!Ok || FStream.Size() == 0) return;
    try {
        ShowInfo(kDLMakingText);
        // The lines FLines would give, made in one pass: a list holding each
        // line as its own string takes 40 bytes a line, gigabytes for a page
        // of line feeds. The body is dropped as soon as the text is made.
        FLines.Clear();
        std::string Text = CrLfLines(FStream.Bytes());
        FStream.Clear();
        ShowInfo(kDLEnd);
        Result = std::move(Text);
    } catch (...) {
        ShowInfo(kDLFailed);
    }
}

}  // namespace Quillet
