// The editor's numbered message boxes: text and caption of each, byte for
// byte in Shift-JIS. Other units name a box by its constant; each entry
// keeps its fixed number (7 is not used).
//
// Entry points: the TMessage constants below. Pure data (the bridge
// failure text is the bridge's own, shared with Tarnwell). The bytes are
// checked against their readable text in tests/editor/base/MessagesTest.cpp.
#pragma once

#include "palmout/AutoInst.h"

namespace Quillet {

// Caption nullptr: the box takes the application title of that moment.
struct TMessage {
    int Number;
    const char* Text;
    const char* Caption;
};

// 1: start-up without a Palm Desktop registry key; owner-less system box,
// error icon, OK.
inline constexpr TMessage MsgNoPalmDesktop{1,
                                           // PalmDesktopが正しくインストールされていません！
                                           "PalmDesktop\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x83"
                                           "C\x83\x93\x83X\x83g\x81[\x83\x8B\x82\xB3\x82\xEA\x82\xC4"
                                           "\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81I",
                                           "Quillet"};

// 2: the save-changes question; Yes/No with the exclamation icon.
inline constexpr TMessage MsgSaveChanges{
    2,
    // 文書が変更されています。\r\n保存しますか?
    "\x95\xB6\x8F\x91\x82\xAA\x95\xCF\x8DX\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81"
    "B\r\n"
    "\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB7\x82\xA9?",
    // 変更されています
    "\x95\xCF\x8DX\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7"};

// 3: a ".PRC"/".PDB" file that is no DOC database; error box.
inline constexpr TMessage MsgNotDocFile{
    3,
    // そのファイルは、PilotDOC形式のファイルではありません。\r\nQuilletでは開けません。
    "\x82\xBB\x82\xCC\x83t\x83@\x83"
    "C\x83\x8B\x82\xCD\x81"
    "APilotDOC\x8C`\x8E\xAE\x82\xCC\x83t\x83@\x83"
    "C\x83\x8B\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\r\n"
    "Quillet\x82\xC5\x82\xCD\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81"
    "B",
    // 開けません
    "\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1"};

// 4: a download that left the editor empty; plain box.
inline constexpr TMessage MsgDownloadFailed{
    4,
    // ﾀﾞｳﾝﾛｰﾄﾞ出来ませんでした
    "\xC0\xDE\xB3\xDD\xDB\xB0\xC4\xDE\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD", nullptr};

// 5: settings dialog, the port is no integer; error box.
inline constexpr TMessage MsgBadPort{
    5,
    // ポート番号の入力が正しくありません。\r\nもう一度入力しなおしてください。
    "\x83|\x81[\x83g\x94\xD4\x8D\x86\x82\xCC\x93\xFC\x97\xCD\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82\xE8"
    "\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\r\n"
    "\x82\xE0\x82\xA4\x88\xEA\x93x\x93\xFC\x97\xCD\x82\xB5\x82\xC8\x82\xA8\x82\xB5\x82\xC4\x82\xAD\x82\xBE"
    "\x82\xB3\x82\xA2\x81"
    "B",
    // 入力した値が正しくありません
    "\x93\xFC\x97\xCD\x82\xB5\x82\xBD\x92l\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1"};

// 6: settings dialog, proxy on and no server; error box.
inline constexpr TMessage MsgNoProxyServer{
    6,
    // PROXYｻｰﾊﾞ名を入力してください。
    "PROXY\xBB\xB0\xCA\xDE\x96\xBC\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"
    "\x81"
    "B",
    // 入力してください
    "\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"};

// 8: install dialog, the file name holds a path separator; plain box.
inline constexpr TMessage MsgNameHasPath{8,
                                         // ﾌｧｲﾙ名にﾊﾟｽを含めないで下さい
                                         "\xCC\xA7\xB2\xD9\x96\xBC\x82\xC9\xCA\xDF\xBD\x82\xF0\x8A\xDC\x82"
                                         "\xDF\x82\xC8\x82\xA2\x82\xC5\x89\xBA\x82\xB3\x82\xA2",
                                         nullptr};

// 9: install dialog, the file name holds a "."; plain box.
inline constexpr TMessage MsgNameHasExt{9,
                                        // ﾌｧｲﾙ名に拡張子を含めないで下さい
                                        "\xCC\xA7\xB2\xD9\x96\xBC\x82\xC9\x8Ag\x92\xA3\x8Eq\x82\xF0\x8A\xDC"
                                        "\x82\xDF\x82\xC8\x82\xA2\x82\xC5\x89\xBA\x82\xB3"
                                        "\x82\xA2",
                                        nullptr};

// Not numbered: the install commands in a run whose Palm Desktop bridge
// could not be created refuse with this error box instead of reaching the
// missing bridge.
inline constexpr TMessage MsgNoBridge{
    0, kMsgNoBridge,
    // インストールできません
    "\x83"
    "C\x83\x93\x83X\x83g\x81[\x83\x8B\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"};

// Not numbered: the DOC writer failed, so the Save command wrote nothing
// (an older file of the chosen name stays as it was); error box.
inline constexpr TMessage MsgDocNotBuilt{
    0,
    // DOCﾌｧｲﾙを作成できませんでした。\r\nﾌｧｲﾙは保存されていません。
    "DOC\xCC\xA7\xB2\xD9\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82"
    "\xBD\x81"
    "B\r\n"
    "\xCC\xA7\xB2\xD9\x82\xCD\x95\xDB\x91\xB6\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81"
    "B",
    // 保存できません
    "\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"};

// Not numbered: the stored proxy password could not be opened (a lost or
// refused key file, another user or computer). The stored text stays in
// the settings file until a new password is entered; error box, shown
// once, by the settings load.
inline constexpr TMessage MsgProxyPassLost{
    0,
    // 保存されているPROXYのﾊﾟｽﾜｰﾄﾞを読み出せませんでした。\r\n設定でPROXYのﾊﾟｽﾜｰﾄﾞをもう一度入力してください。
    "\x95\xDB\x91\xB6\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9PROXY\x82\xCC\xCA\xDF\xBD\xDC\xB0\xC4\xDE\x82"
    "\xF0\x93\xC7"
    "\x82\xDD\x8Fo\x82\xB9\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81"
    "B\r\n"
    "\x90\xDD\x92\xE8\x82\xC5PROXY\x82\xCC\xCA\xDF\xBD\xDC\xB0\xC4\xDE\x82\xF0\x82\xE0\x82\xA4\x88\xEA\x93x"
    "\x93\xFC"
    "\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B",
    // ﾊﾟｽﾜｰﾄﾞを読み出せません
    "\xCA\xDF\xBD\xDC\xB0\xC4\xDE\x82\xF0\x93\xC7\x82\xDD\x8Fo\x82\xB9\x82\xDC\x82\xB9\x82\xF1"};

// Not numbered: install dialog, the file name is longer than the file
// system takes; plain box, as 8 and 9.
inline constexpr TMessage MsgNameTooLong{
    0,
    // ﾌｧｲﾙ名が長すぎます。短い名前にして下さい
    "\xCC\xA7\xB2\xD9\x96\xBC\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81"
    "B\x92Z\x82\xA2\x96\xBC\x91O"
    "\x82\xC9\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2",
    nullptr};

// Not numbered: a ".PRC"/".PDB" database that ends too early or whose
// records are damaged. Raised by the load (as EReadError) and shown by the
// default handler, so the caption is the application title.
inline constexpr TMessage MsgDocDamaged{
    0,
    // DOCﾌｧｲﾙが壊れているか、途中で切れています。\r\nQuilletでは開けません。
    "DOC\xCC\xA7\xB2\xD9\x82\xAA\x89\xF3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x82\xA9\x81"
    "A\x93r\x92\x86\x82\xC5\x90\xD8"
    "\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81"
    "B\r\nQuillet\x82\xC5\x82\xCD\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81"
    "B",
    nullptr};

// Not numbered: a file too large for the memory there is; error box. The
// editor adds a line with the two sizes: kTooLargeNeed, the megabytes the
// file would take, kTooLargeFree, the megabytes available, kTooLargeEnd.
inline constexpr TMessage MsgTooLarge{
    0,
    // ﾌｧｲﾙが大きすぎるため、開けません。
    "\xCC\xA7\xB2\xD9\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xE9\x82\xBD\x82\xDF\x81"
    "A\x8AJ\x82\xAF\x82\xDC"
    "\x82\xB9\x82\xF1\x81"
    "B",
    // 開けません
    "\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1"};
// このﾌｧｲﾙには約 / MBのﾒﾓﾘが要りますが、空きは約 / MBです。
inline constexpr const char* kTooLargeNeed = "\x82\xB1\x82\xCC\xCC\xA7\xB2\xD9\x82\xC9\x82\xCD\x96\xF1";
inline constexpr const char* kTooLargeFree =
    "MB\x82\xCC\xD2\xD3\xD8\x82\xAA\x97v\x82\xE8\x82\xDC\x82\xB7\x82\xAA\x81"
    "A\x8B\xF3\x82\xAB\x82\xCD\x96\xF1";
inline constexpr const char* kTooLargeEnd =
    "MB\x82\xC5\x82\xB7\x81"
    "B";

// Not numbered: a file of more bytes than the editor's positions count
// (kMaxTextBytes of UnitMainFile.cpp), however much memory there is; the
// box of MsgTooLarge with another second line: kTooLongHave, the
// megabytes of the text, kTooLongLimit, the limit in bytes, kTooLongEnd.
// このﾌｧｲﾙのﾃｷｽﾄは約 / MBありますが、ｴﾃﾞｨﾀが扱えるのは、ﾒﾓﾘの空きにかかわらず / ﾊﾞｲﾄまでです。
inline constexpr const char* kTooLongHave =
    "\x82\xB1\x82\xCC\xCC\xA7\xB2\xD9\x82\xCC\xC3\xB7\xBD\xC4\x82\xCD\x96\xF1";
inline constexpr const char* kTooLongLimit =
    "MB\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x82\xAA\x81"
    "A\xB4\xC3\xDE\xA8\xC0\x82\xAA\x88\xB5\x82\xA6\x82\xE9\x82\xCC\x82\xCD\x81"
    "A\xD2\xD3\xD8\x82\xCC\x8B\xF3\x82\xAB\x82\xC9\x82\xA9\x82\xA9\x82\xED\x82\xE7\x82\xB8";
inline constexpr const char* kTooLongEnd =
    "\xCA\xDE\xB2\xC4\x82\xDC\x82\xC5\x82\xC5\x82\xB7\x81"
    "B";

// Not numbered: the name to open is a folder, a named pipe, a device or a
// socket, refused before anything is read from it; error box. The editor
// adds a line: the name, kNotAFileIs, and NotAFileReason of
// platform/FilePath.h ("ﾌｫﾙﾀﾞで、ﾌｧｲﾙではありません。").
inline constexpr TMessage MsgNotAFile{0,
                                      // ﾌｧｲﾙではないため、開けません。
                                      "\xCC\xA7\xB2\xD9\x82\xC5\x82\xCD\x82\xC8\x82\xA2\x82\xBD\x82\xDF\x81"
                                      "A\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81"
                                      "B",
                                      // 開けません
                                      "\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1"};
// " は"
inline constexpr const char* kNotAFileIs = " \x82\xCD";

// Not numbered: a downloaded page whose text has more lines than the
// editor takes in (kMaxPageLines of UnitDL.h); error box. The download
// window adds a line with the two counts: kTooManyLinesHave, the page's
// lines, kTooManyLinesLimit, the limit, kTooManyLinesEnd.
inline constexpr TMessage MsgTooManyLines{
    0,
    // ページの行数が多すぎるため、読み込めません。
    "\x83y\x81[\x83W\x82\xCC\x8Ds\x90\x94\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xE9\x82\xBD\x82\xDF\x81"
    "A\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81"
    "B",
    // 読み込めません
    "\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1"};
// このページは / 行ありますが、読み込めるのは / 行までです。
inline constexpr const char* kTooManyLinesHave = "\x82\xB1\x82\xCC\x83y\x81[\x83W\x82\xCD";
inline constexpr const char* kTooManyLinesLimit =
    "\x8Ds\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x82\xAA\x81"
    "A\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xE9\x82\xCC\x82\xCD";
inline constexpr const char* kTooManyLinesEnd =
    "\x8Ds\x82\xDC\x82\xC5\x82\xC5\x82\xB7\x81"
    "B";

}  // namespace Quillet
