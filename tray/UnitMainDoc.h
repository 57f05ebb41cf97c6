// The pieces of the clipboard-to-DOC command (TFormTarnwellMain::
// TrayIconMainDblClick in UnitMainDoc.cpp) that stand on their own: the
// clock it names databases by, the naming schemes, the file name made from
// a database name, the free-name search and the text handed to the writer.
//
// The command writes its database into a private temporary folder under
// the chosen file name, queues it from there and removes the folder, so a
// file of that name beside the program is never touched. A name is made
// unique ("X(1)", "X(2)": each new suffix replaces the last) while a file
// of its file name lies beside the program or in the chosen user's install
// folder, so neither a database kept there nor one still waiting for the
// next HotSync is replaced.
//
// Pure functions apart from the clock and the file tests. Covered by
// tests/tray/ClipboardDocTest.cpp.
#pragma once

#include <functional>
#include <string>

#include "platform/DateUtils.h"

namespace Tarnwell {

// The local date and time the naming schemes use; empty means Now().
// Tests set it to a fixed moment.
extern std::function<TDateTime()> DocClock;

// "ｸﾘｯﾌﾟボードにﾃｷｽﾄが含まれていません！"
inline constexpr char kMsgNoClipText[] =
    "\xB8\xD8\xAF\xCC\xDF\x83{\x81["
    "\x83h\x82\xC9\xC3\xB7\xBD\xC4\x82\xAA\x8A\xDC\x82\xDC\x82\xEA\x82\xC4\x82\xA2\x82"
    "\xDC\x82\xB9\x82\xF1\x81I";
// "ｲﾝｽﾄｰﾙするﾕｰｻﾞが指定されていません！"
inline constexpr char kMsgNoUser[] =
    "\xB2\xDD\xBD\xC4\xB0\xD9\x82\xB7\x82\xE9\xD5\xB0\xBB\xDE\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xC4"
    "\x82\xA2"
    "\x82\xDC\x82\xB9\x82\xF1\x81I";
// "ｲﾝｽﾄｰﾙ準備が出来ました！"
inline constexpr char kMsgInstallReady[] =
    "\xB2\xDD\xBD\xC4\xB0\xD9\x8F\x80\x94\xF5\x82\xAA\x8Fo\x97\x88\x82\xDC\x82\xB5\x82\xBD\x81I";

// "ｲﾝｽﾄｰﾙ出来ませんでした！": the database could not be built or the Palm
// Desktop did not take it; told instead of the ready message.
inline constexpr char kMsgInstallFailed[] =
    "\xB2\xDD\xBD\xC4\xB0\xD9\x8F\x6F\x97\x88\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x49";

// The extension of the command's database files.
inline constexpr char kDocFileExt[] = ".PDB";

// The name of scheme 1 ("yyyymmddhhnnss" and "Tarnwell") or 2 (the time
// stamp alone) at When; empty for any other scheme (3, the typed name, is
// the command's). Raises EConvertError for a When that is no date.
std::string SchemeDocName(int Type, const TDateTime& When);

// The file name (no folder, no extension) for a database name: every "/"
// and NUL byte, and a lead byte without its second byte, become "_", so the
// file stays in its folder; everything else, a 0x5C trail byte included,
// is kept.
std::string DocFileBaseName(const std::string& DocName);

// Name itself when Taken(its file base name) is false, else Name + "(n)"
// for the first n from 1 for which it is false. Raises Exception, with a
// Japanese message naming the first and the last name tried, when no n up
// to kMaxDocNameSuffix is free.
inline constexpr int kMaxDocNameSuffix = 9999;
std::string UniqueDocName(const std::string& Name,
                          const std::function<bool(const std::string& BaseName)>& Taken);

// The clipboard text as the writer gets it: cut at its first NUL byte,
// split at CR LF, lone CR and lone LF, every line followed by CR LF.
std::string DocTextOf(const std::string& ClipboardText);

}  // namespace Tarnwell
