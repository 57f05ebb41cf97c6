// Document handling: new, open, save, dropped files, the recent-file list
// and the file named on the command line.
//
// Every road into the editor (Open, history, drop, command line) runs the
// same load steps, LoadDocument: the upper-cased extension picks a DOC
// database (".PRC", ".PDB", after the header test) or plain bytes (".TXT",
// HTML and everything else, as they are), and the result is brought to
// Shift-JIS. A load that fails (unreadable file, damaged database) raises
// before it has changed anything: text, modified flag, caption, database
// name, folders and the save proposal stay as they were. A database cut
// short or damaged raises with the editor's own message. A folder, a named
// pipe or a device is refused by name before anything opens it, and a
// text the editor's positions cannot count or the memory cannot hold
// before it is read.
//
// The save proposal is the open dialog's FileName and FilterIndex: the
// Open command's dialog, a drop and the command line set them; a history
// open, New and Save leave them, so a save always starts from the last
// document opened that way. Saves go through SaveBytesToFile, which
// replaces a file only once every byte is on disk and never replaces
// anything but a regular file. The extension a save adds keeps the letter
// case of the file it lands on ("memo" over memo.txt is memo.txt).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <limits>
#include <vector>

#include "editor/Messages.h"
#include "editor/UnitGlobal.h"
#include "editor/UnitMain.h"
#include "editor/UnitName.h"
#include "palmout/DocDelivery.h"
#include "palmout/MakeDoc.h"
#include "platform/FileName.h"
#include "platform/FilePath.h"
#include "platform/Windows.h"
#include "textprep/jconvert.h"

namespace Quillet {

std::function<bool(const std::string&, const std::string&, const TDocOptions&, std::string&)>
    TFormMainQuillet::DocWriter = BuildDocImage;

namespace {

// Extensions compare with their ASCII letters upper-cased (".pdb" is
// ".PDB"); a two-byte character is left alone, its trail byte may be a
// lower-case letter.
std::string UpperExt(const std::string& FileName) {
    std::string Ext = ExtractFileExt(FileName);
    for (size_t i = 0; i < Ext.size(); ++i) {
        const unsigned char C = static_cast<unsigned char>(Ext[i]);
        if (IsDBCSLeadByte(C) && i + 1 < Ext.size()) {
            ++i;
        } else if (C >= 'a' && C <= 'z') {
            Ext[i] = static_cast<char>(C - 32);
        }
    }
    return Ext;
}

bool IsDocExt(const std::string& UpperExtension) {
    return UpperExtension == ".PRC" || UpperExtension == ".PDB";
}

// The open dialog's index of a file's kind: 2 ".PRC", 3 ".PDB", 1 else.
int FilterIndexOf(const std::string& FileName) {
    const std::string Ext = UpperExt(FileName);
    return Ext == ".PRC" ? 2 : Ext == ".PDB" ? 3 : 1;
}

// The extension a save dialog index stands for; empty for an index
// outside the save filter's three entries (the name stays as typed).
const char* SaveExtOf(int FilterIndex) {
    switch (FilterIndex) {
        case 1:
            return ".TXT";
        case 2:
            return ".PRC";
        case 3:
            return ".PDB";
        default:
            return "";
    }
}

// FileName made absolute against the current folder, with "." and ".."
// components resolved by name (no symbolic link is followed).
std::string ExpandFileName(const std::string& FileName) {
    std::string Path = FileName;
    if (Path.empty() || Path[0] != '/') {
        std::vector<char> Buf(4096);
        while (!::getcwd(Buf.data(), Buf.size())) {
            if (errno != ERANGE) return FileName;
            Buf.resize(Buf.size() * 2);
        }
        Path = FromNativeFileName(Buf.data()) + "/" + Path;
    }
    std::vector<std::string> Parts;
    size_t Start = 0;
    while (Start <= Path.size()) {
        size_t End = Path.find('/', Start);
        if (End == std::string::npos) End = Path.size();
        const std::string Part = Path.substr(Start, End - Start);
        if (Part == "..") {
            if (!Parts.empty()) Parts.pop_back();
        } else if (!Part.empty() && Part != ".") {
            Parts.push_back(Part);
        }
        Start = End + 1;
    }
    std::string Out;
    for (const std::string& Part : Parts) Out += "/" + Part;
    return Out.empty() ? std::string("/") : Out;
}

// The database name up to its first 0 byte (byte 31 always is one).
std::string DocNameText(const std::array<char, 32>& Name) {
    return std::string(Name.data());
}

}  // namespace

// The loaded bytes stand for the text while the text is what their load
// gave (an unedited text, or one edited back): a load never changes a
// byte the user did not edit, lone CR or LF line ends included.
std::string TFormMainQuillet::DocumentBytes() const {
    std::string Text = RichEditMain.Text();
    if (!FLoadedBytes.empty() && Text == TRichEdit::EditorForm(FLoadedBytes)) return FLoadedBytes;
    return Text;
}

namespace {

// The editor counts positions in ints: a text holds at most 2^31 - 1
// bytes, whatever the memory (a larger file is refused before it is read).
constexpr int64_t kMaxTextBytes = std::numeric_limits<int>::max();

// Peak memory of a load: per byte of text and per line, measured on
// whole opens (bench/run-big-documents.sh --lines: files of empty lines,
// short and long lines, prose) and rounded up. A line costs the editor's
// document and layout about 450 bytes whatever it holds, a byte 4 to 6
// (the loaded bytes, the conversions, the document's characters): a file
// of line feeds needs some 450 times its size.
constexpr int64_t kLoadBytesPerByte = 8;
constexpr int64_t kLoadBytesPerLine = 512;

// MemAvailable of /proc/meminfo in bytes, or -1 when it cannot be read.
int64_t MemAvailable() {
    std::ifstream In("/proc/meminfo");
    std::string Key;
    int64_t KiB = 0;
    while (In >> Key >> KiB) {
        if (Key == "MemAvailable:") return KiB * 1024;
        In.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return -1;
}

// The text length a DOC database gives (record 0's text length, which
// its writer sets to the source's size), or the file's size for any other
// file. Raises EFOpenError when the file cannot be opened.
int64_t TextSizeOf(const std::string& FileName, bool Doc) {
    TFileStream File(FileName, fmOpenRead);
    if (!Doc) return File.Size();
    try {
        TDocHeader Header;
        Header.ReadFrom(File);
        const TRecIndex First(File);
        File.SetPosition(First.Offset);
        TDocRecord0 Record0;
        Record0.ReadFrom(File);
        return std::max<int64_t>(Record0.TextLength, File.Size());
    } catch (const EReadError&) {
        return File.Size();  // a short database: its load reports it
    }
}

}  // namespace

std::function<int64_t()> TFormMainQuillet::AvailableMemory = MemAvailable;

namespace {

// Sizes rounded up to whole mebibytes (no sum that could overflow).
std::string MegaBytes(int64_t Bytes) {
    return std::to_string(Bytes / (1 << 20) + (Bytes % (1 << 20) > 0 ? 1 : 0));
}

// A + B and A * B of sizes, or the largest size where they would overflow.
int64_t SizeSum(int64_t A, int64_t B) {
    int64_t R;
    return __builtin_add_overflow(A, B, &R) ? std::numeric_limits<int64_t>::max() : R;
}
int64_t SizeProduct(int64_t A, int64_t B) {
    int64_t R;
    return __builtin_mul_overflow(A, B, &R) ? std::numeric_limits<int64_t>::max() : R;
}

// The memory a text of Bytes bytes and Lines lines needs on its way into
// the editor and there.
int64_t LoadNeed(int64_t Bytes, int64_t Lines) {
    return SizeSum(SizeProduct(Bytes, kLoadBytesPerByte), SizeProduct(Lines, kLoadBytesPerLine));
}

// Tells the user that FileName is a folder, a named pipe, a device or a
// socket (Kind), which the editor does not open.
void TellNotAFile(const std::string& FileName, TFileKind Kind) {
    ErrorBox(std::string(MsgNotAFile.Text) + "\r\n" + FileName + kNotAFileIs + NotAFileReason(Kind),
             MsgNotAFile.Caption);
}

// Refuses, with what the name is, a folder, a named pipe, a device or a
// socket: true after telling the user. Only the name is looked up, so
// nothing is opened; what is renamed into its place after this look is
// refused by the reads themselves (ENotAFileError).
bool RefusedAsNoFile(const std::string& FileName) {
    const TFileKind Kind = FileKindOf(FileName);
    if (Kind == fkNone || Kind == fkFile) return false;
    TellNotAFile(FileName, Kind);
    return true;
}

// Decodes a DOC database whose header test has passed into its text,
// and its name field into Name (byte 31 forced to 0). Raises EFOpenError
// when the file cannot be read and EReadError in the editor's words when
// the database is cut short or damaged.
std::string ReadDocText(const std::string& FileName, std::array<char, 32>& Name) {
    TMemoryStream Image;
    Image.LoadFromFile(FileName);
    // The header test saw at least 68 bytes, but the file may have
    // changed since; a short one leaves the rest of the name zero.
    const size_t Have = std::min<size_t>(Name.size(), Image.Bytes().size());
    std::copy_n(Image.Bytes().data(), Have, Name.data());
    Name[31] = '\0';
    TMemoryStream Text;
    Image.SetPosition(0);
    // The type test has passed: no result to look at. A database cut
    // short or with broken records still raises (the load is no load,
    // not even for the history), but in the user's words rather than
    // the stream's bare read error.
    try {
        ReadDocFile(Image, Text, true);
    } catch (const EReadError&) {
        throw EReadError(MsgDocDamaged.Text);
    } catch (const ERangeError&) {
        throw EReadError(MsgDocDamaged.Text);
    }
    return Text.TakeBytes();
}

// True when Named is the file Other but for the letter case of its
// extension (memo.TXT and memo.txt).
bool SameButExtensionCase(const std::string& Other, const std::string& Named) {
    return !Other.empty() && ChangeFileExt(Other, "") == ChangeFileExt(Named, "") &&
           UpperExt(Other) == UpperExt(Named);
}

}  // namespace

// Refuses a text of Bytes bytes that the editor's positions cannot count
// (saying so: no memory would help), or, with the sizes, one of Lines
// lines whose load needs more than the available memory plus the Held
// bytes the load already holds.
bool TFormMainQuillet::RoomFor(int64_t Bytes, int64_t Lines, int64_t Held) {
    const std::string Head = std::string(MsgTooLarge.Text) + "\r\n";
    if (Bytes > kMaxTextBytes) {
        ErrorBox(Head + kTooLongHave + MegaBytes(Bytes) + kTooLongLimit + std::to_string(kMaxTextBytes) +
                     kTooLongEnd,
                 MsgTooLarge.Caption);
        return false;
    }
    const int64_t Need = LoadNeed(Bytes, Lines);
    const int64_t Free = AvailableMemory();
    const int64_t Room = SizeSum(std::max<int64_t>(Free, 0), Held);
    if (Free < 0 || Need <= Room) return true;
    ErrorBox(Head + kTooLargeNeed + MegaBytes(Need) + kTooLargeFree + MegaBytes(Room) + kTooLargeEnd,
             MsgTooLarge.Caption);
    return false;
}

bool TFormMainQuillet::RoomForText(const std::string& Text, size_t Lines) {
    const auto Size = static_cast<int64_t>(Text.size());
    return RoomFor(Size, static_cast<int64_t>(Lines), Size);
}

// Before the file is read only its size is known (its lines are counted
// once it is in memory, by RoomForText).
bool TFormMainQuillet::RoomForLoad(const std::string& FileName, bool Doc) {
    return RoomFor(TextSizeOf(FileName, Doc), 0, 0);
}

bool TFormMainQuillet::LoadDocument(const std::string& FileName) {
    std::array<char, 32> DocName{};
    const bool Doc = IsDocExt(UpperExt(FileName));
    if (RefusedAsNoFile(FileName)) return false;
    std::string Bytes;
    try {
        if (Doc && !IsDocFile(FileName)) {
            ErrorBox(MsgNotDocFile.Text, MsgNotDocFile.Caption);
            return false;
        }
        if (!RoomForLoad(FileName, Doc)) return false;
        Bytes = Doc ? ReadDocText(FileName, DocName) : LoadBytesFromFile(FileName);
    } catch (const ENotAFileError& E) {
        TellNotAFile(FileName, E.Kind());  // a pipe renamed over the file since the look
        return false;
    }
    // Its lines known, a text too large for the memory is refused before
    // it reaches the editor (the code conversion keeps every line break).
    if (!RoomForText(Bytes, LineCountOf(Bytes))) return false;
    // From here on nothing fails: the document changes as one.
    Bytes = ConvertCode(Bytes, jcSjis);
    RichEditMain.SetText(Bytes);
    RichEditMain.SetModified(false);
    FLoadedBytes = std::move(Bytes);
    FLoadedFile = FileName;
    if (Doc) {
        FDocName = DocName;
        StatusBarMain.Panels(0).SetText(DocNameText(FDocName));
    }
    InitDir = ExtractFilePath(FileName);
    SaveDialog1.InitialDir = InitDir;
    const std::string Caption = ExtractFileName(FileName) + kCaptionSuffix;
    SetCaption(Caption);
    Application->SetTitle(Caption);
    return true;
}

// Only a name that leads nowhere is passed over in silence; a folder or a
// pipe is refused by the load with what it is.
void TFormMainQuillet::OpenFile(const std::string& FileName) {
    if (FileKindOf(FileName) != fkNone) LoadDocument(FileName);
}

void TFormMainQuillet::ProposeForSave(const std::string& FileName) {
    OpenDialog1.FileName = FileName;
    OpenDialog1.FilterIndex = FilterIndexOf(FileName);
}

void TFormMainQuillet::MenuNewClick(TObject*) {
    QuerySaveChanges();
    RichEditMain.Clear();
    RichEditMain.SetModified(false);
    FLoadedBytes.clear();
    FLoadedFile.clear();
    SetCaption(kNewFileCaption);
    Application->SetTitle(kNewFileCaption);
}

void TFormMainQuillet::MenuOpenClick(TObject*) {
    QuerySaveChanges();
    TBusyGuard Busy(*this);
    if (!OpenDialog1.Execute()) return;
    const std::string FileName = OpenDialog1.FileName;
    OpenFile(FileName);
    // Also when nothing was loaded (a missing file, no DOC database).
    HistoryMenu1.AddHistory(FileName);
}

void TFormMainQuillet::HistoryMenu1HistorySelected(const std::string& FileName) {
    const std::string Chosen = FileName;  // the menu rebuilds under the handler
    QuerySaveChanges();
    OpenFile(Chosen);
    HistoryMenu1.AddHistory(Chosen);
}

// Only the first file of a drop is opened. Its name is taken whole: the
// desktop's paths may be far longer than a fixed buffer would hold, and a
// cut name would open some other file or none.
void TFormMainQuillet::WMDropFiles(const std::vector<std::string>& Files) {
    BringToFront();
    QuerySaveChanges();
    if (Files.empty()) return;
    const std::string FileName = Files.front();
    TBusyGuard Busy(*this);
    if (!LoadDocument(FileName)) return;  // no DOC database: no history entry
    ProposeForSave(FileName);
    HistoryMenu1.AddHistory(FileName);
}

// The argument as the folders spell it; failing that, made absolute;
// failing that, as given (whose load then reports the missing file).
void TFormMainQuillet::OpenCommandLineFile(const std::string& Argument) {
    std::string FileName = GetLongFileName(Argument);
    if (!FileExists(FileName)) FileName = ExpandFileName(FileName);
    if (!FileExists(FileName)) FileName = Argument;
    if (LoadDocument(FileName)) ProposeForSave(FileName);
}

void TFormMainQuillet::MenuSaveClick(TObject*) {
    std::string Chosen;
    {
        TBusyGuard Busy(*this);
        SaveDialog1.FileName = ChangeFileExt(OpenDialog1.FileName, "");
        // A text is proposed as a ".PRC" database; 4 and 5 (HTML, all
        // files) go on as they are although the save filter has three.
        SaveDialog1.FilterIndex = OpenDialog1.FilterIndex == 1 ? 2 : OpenDialog1.FilterIndex;
        if (!SaveDialog1.Execute()) return;
        Chosen = SaveDialog1.FileName;
        const std::string Ext = SaveExtOf(SaveDialog1.FilterIndex);
        if (!Ext.empty()) Chosen = SpelledAsOnDisk(ChangeFileExt(Chosen, Ext));
        const std::string Bytes = DocumentBytes();
        if (IsDocExt(UpperExt(Chosen))) {
            if (!SaveDocDatabase(Chosen, Bytes)) return;
        } else {
            SaveBytesToFile(Chosen, Bytes);
        }
        RichEditMain.SetModified(false);
    }
    HistoryMenu1.AddHistory(Chosen);
}

// On a case-sensitive file system the extension the index adds would
// make a second file beside the one meant (memo.TXT beside memo.txt,
// which would keep the old text under the caption's name). Where only the
// extension's letter case differs, the save takes the document's own file,
// else a file the folder lists so; a new name keeps the added extension.
std::string TFormMainQuillet::SpelledAsOnDisk(const std::string& Named) const {
    if (SameButExtensionCase(FLoadedFile, Named)) return FLoadedFile;
    return ExtensionSpelling(Named);
}

// Asks for the title and the options, builds the database in memory and
// writes it. False when nothing was written: the dialog was closed without
// OK, or the writer failed (the user is told; a half-built database never
// replaces the chosen file).
bool TFormMainQuillet::SaveDocDatabase(const std::string& FileName, const std::string& Text) {
    const std::string Title = DocNameText(FDocName);
    FormName->EditStryName.SetText(Title.empty() ? ExtractFileName(ChangeFileExt(FileName, "")) : Title);
    FormName->CheckBoxCompress.SetChecked(CompressDoc);
    FormName->CheckBoxBinary.SetChecked(IncludeBinary);
    if (FormName->ShowModal() != mrOk) return false;
    CompressDoc = FormName->CheckBoxCompress.Checked();
    IncludeBinary = FormName->CheckBoxBinary.Checked();

    std::string Image;
    if (!DocWriter(Text, FormName->EditStryName.Text(), DocOptions(), Image)) {
        ErrorBox(MsgDocNotBuilt.Text, MsgDocNotBuilt.Caption);
        return false;
    }
    SaveBytesToFile(FileName, Image);
    return true;
}

}  // namespace Quillet
