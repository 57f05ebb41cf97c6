// UnitDL: the download window, shown (not modally) while a web page comes
// in, and the download itself: one synchronous GET through HttpCli1,
// directly or through the proxy of ProxySettings, whose body becomes the
// editor's text in Shift-JIS, reduced from HTML on request.
//
// Entry points: TFormDL and its form object FormDL (created once at
// start-up, reused); the main window's URL command calls Show,
// DownloadToEditor and Hide. While the window is shown the main window is
// disabled. The window owns its receive stream, its line list and the
// HTTP client for the program's whole run.
//
// Failure: nothing leaves DownloadToEditor. A failed or cancelled request,
// or an empty body, leaves the editor as it was; a failure while the text
// is made shows "ダウンロード失敗", and so does a text the editor refuses
// (more than kMaxPageLines lines, or more than the memory holds), after a
// box that says why. Covered by tests/editor/DownloadTest.cpp.
#pragma once

#include <optional>
#include <string>

#include "platform/Classes.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/net/HttpProt.h"

namespace Quillet {

class TFormMainQuillet;

// The state texts of LabelInfo.
inline constexpr char kDLStart[] =
    "\x83_\x83"
    "E\x83\x93\x83\x8D\x81[\x83h\x8AJ\x8En";  // ダウンロード開始
inline constexpr char kDLReceiving[] =
    "\x83_\x83"
    "E\x83\x93\x83\x8D\x81[\x83h\x92\x86";  // ダウンロード中
inline constexpr char kDLEnd[] =
    "\x83_\x83"
    "E\x83\x93\x83\x8D\x81[\x83h\x8FI\x97\xB9";  // ダウンロード終了
inline constexpr char kDLMakingText[] =
    "\x83"
    "e\x83L\x83X\x83g\x8F\x88\x97\x9D\x92\x86";  // テキスト処理中
inline constexpr char kDLFailed[] =
    "\x83_\x83"
    "E\x83\x93\x83\x8D\x81[\x83h\x8E\xB8\x94s";  // ダウンロード失敗

// The largest page taken in, far beyond any text a handheld reads: a
// server that never stops sending must not exhaust the memory.
inline constexpr int64_t kMaxPageBytes = 64 * 1024 * 1024;

// The most lines a page's text may have. The editor spends some 450
// bytes and 4 microseconds on every line, whatever it holds: a page of
// 64 MiB of line feeds would take half a minute and 30 GB. At this limit
// a page of empty lines takes about 5 s and 480 MB, a page of prose (44
// bytes a line) 46 MiB; a larger page is refused with MsgTooManyLines.
inline constexpr size_t kMaxPageLines = 1u << 20;

class TFormDL : public TForm {
public:
    explicit TFormDL(TComponent* Owner);

    TLabel LabelSite;      // the address being fetched
    TLabel LabelInfo;      // the state text
    TButton ButtonCancel;  // cancel button (Esc)
    // Agent "Fenrock", no cache; receive stream, address and proxy are set
    // before every download.
    THttpCli HttpCli1;

    void FormCreate(TObject* Sender);
    // Disables the main window and clears FCancelled.
    void FormShow(TObject* Sender);
    // Enables the main window again.
    void FormHide(TObject* Sender);
    // Marks the download cancelled and aborts it.
    void ButtonCancelClick(TObject* Sender);
    void HttpCli1DocBegin(TObject* Sender);
    void HttpCli1DocData(TObject* Sender);
    void HttpCli1DocEnd(TObject* Sender);

    // Hides the window and runs FormHide (its OnHide).
    void Hide();

private:
    friend class TFormMainQuillet;
    // Fetches URL, converts it to Shift-JIS, reduces it from HTML when
    // HTML is set and puts it into the editor as its whole text. Never
    // raises.
    void DownloadToEditor(const std::string& URL, bool HTML);
    // Fetches URL; Result gets the body as lines joined with CR LF (up to a
    // 0 byte), or stays empty on any failure.
    void DownloadText(const std::string& URL, std::string& Result);
    // False, after "ダウンロード失敗" and a box that says why, when the
    // editor cannot take Text in: more than kMaxPageLines lines, or too
    // little memory (TFormMainQuillet::RoomForText).
    bool RoomForPage(const std::string& Text);
    // Shows a state text at once.
    void ShowInfo(const char* Text);

    TMemoryStream FStream;
    TStringList FLines;
    bool FCancelled = false;
    std::optional<TBusyGuard> FMainBusy;  // while shown: the main window disabled
};

extern TFormDL* FormDL;

}  // namespace Quillet
