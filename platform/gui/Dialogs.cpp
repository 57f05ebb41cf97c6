#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>

#include "platform/Classes.h"
#include "platform/FileName.h"
#include "platform/FilePath.h"
#include "platform/gui/EndSession.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtText.h"

TMessageBoxSeam& MessageBoxSeam() {
    static TMessageBoxSeam Seam;
    return Seam;
}

TDialogSeam& DialogSeam() {
    static TDialogSeam Seam;
    return Seam;
}

namespace {

QWidget* ActiveOwner() {
    if (QWidget* W = QApplication::activeModalWidget()) return W;
    return QApplication::activeWindow();
}

// The answer of a box that ended without a button: Esc or the close box
// (Yes/No/Cancel and OK boxes), or the program's end.
int ClosedAnswer(TMsgKind Kind) {
    return Kind == mkYesNo ? mrNo : Kind == mkYesNoCancel ? mrCancel : mrOk;
}

// Nobody is there to read it: the box's text, in the locale's encoding.
int TellUnattended(TMsgKind Kind, const std::string& Text, const std::string& Caption) {
    const QByteArray Line = (ToQ(Caption) + QStringLiteral(": ") + SjisToEditorText(Text)).toLocal8Bit();
    std::fprintf(stderr, "%s\n", Line.constData());
    return ClosedAnswer(Kind);
}

// The Yes/No box is answered by its buttons alone. Qt makes a lone No
// button the escape button, so Esc and the window's close box would answer
// No, and the save-changes question would throw the text away. The Yes/No/
// Cancel box keeps them as Cancel. The box's loop ended by the program's
// end still returns without a button.
class TMessageBoxWindow : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool ButtonsOnly = false;

protected:
    void keyPressEvent(QKeyEvent* E) override {
        if (ButtonsOnly && E->matches(QKeySequence::Cancel)) return;
        QMessageBox::keyPressEvent(E);
    }
    // The window manager's close (the close box, Alt+F4) arrives as a
    // spontaneous close event.
    void closeEvent(QCloseEvent* E) override {
        if (ButtonsOnly && E->spontaneous()) {
            E->ignore();
            return;
        }
        QMessageBox::closeEvent(E);
    }
};

int ShowBox(TMsgKind Kind, const std::string& Text, const std::string& Caption) {
    if (const TMessageBoxSeam& Seam = MessageBoxSeam()) return Seam(Kind, Text, Caption);
    if (EndingUnattended()) return TellUnattended(Kind, Text, Caption);
    const bool Question = Kind == mkYesNo || Kind == mkYesNoCancel;
    const QMessageBox::Icon Icon = Question          ? QMessageBox::Warning
                                   : Kind == mkPlain ? QMessageBox::NoIcon
                                                     : QMessageBox::Critical;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    if (Question) Buttons = QMessageBox::Yes | QMessageBox::No;
    if (Kind == mkYesNoCancel) Buttons |= QMessageBox::Cancel;
    TMessageBoxWindow Box(Icon, ToQ(Caption), SjisToEditorText(Text), Buttons,
                          Kind == mkSystemError ? nullptr : ActiveOwner());
    Box.ButtonsOnly = Kind == mkYesNo;
    Box.setTextFormat(Qt::PlainText);
    // A tray program's box holds back only the window it belongs to.
    if (Application && Application->ModalLeavesTrayActive) Box.setWindowModality(Qt::WindowModal);
    const int R = Box.exec();
    if (Question && R == QMessageBox::Yes) return mrYes;
    if (Question && R == QMessageBox::No) return mrNo;
    return ClosedAnswer(Kind);
}

std::string TitleNow() {
    return Application ? Application->Title() : std::string();
}

}  // namespace

int SystemErrorBox(const std::string& Text, const std::string& Caption) {
    return ShowBox(mkSystemError, Text, Caption);
}
int YesNoBox(const std::string& Text, const std::string& Caption) {
    return ShowBox(mkYesNo, Text, Caption);
}
int YesNoCancelBox(const std::string& Text, const std::string& Caption) {
    return ShowBox(mkYesNoCancel, Text, Caption);
}
int ErrorBox(const std::string& Text, const std::string& Caption) {
    return ShowBox(mkError, Text, Caption);
}
int PlainBox(const std::string& Text) {
    return ShowBox(mkPlain, Text, TitleNow());
}

bool TCommonDialog::AskSeam(bool& Result) {
    if (!DialogSeam()) return false;
    Result = DialogSeam()(*this);
    return true;
}

// ---------------------------------------------------------------- open and save

namespace {

// "*.TXT" -> "*.[Tt][Xx][Tt]": the desktop's file systems tell letter case
// apart, the masks of the programs do not. "*.*" matches every name.
QString CaselessMask(const QString& Mask) {
    if (Mask == QLatin1String("*.*")) return QStringLiteral("*");
    QString Out;
    for (const QChar C : Mask) {
        if (C.isLetter() && C.unicode() < 0x80)
            Out += QLatin1Char('[') + C.toUpper() + C.toLower() + QLatin1Char(']');
        else
            Out += C;
    }
    return Out;
}

// Our filter text "Description|mask;mask|..." as Qt name filters.
QStringList QtFilters(const std::string& Filter) {
    const QStringList Parts = ToQ(Filter).split(u'|');
    QStringList Out;
    for (qsizetype i = 0; i + 1 < Parts.size(); i += 2) {
        QStringList Masks;
        for (const QString& M : Parts[i + 1].split(u';', Qt::SkipEmptyParts))
            Masks << CaselessMask(M.trimmed());
        Out << Parts[i] + QStringLiteral(" (") + Masks.join(u' ') + u')';
    }
    return Out;
}

// Icons as the desktop's; a folder's type named by the desktop's file
// types, which speak the program's language (Qt's own name is English).
class TFolderNames : public QFileIconProvider {
public:
    QString type(const QFileInfo& Info) const override {
        if (Info.isDir() && !Info.isRoot())
            return QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
        return QFileIconProvider::type(Info);
    }
};

// A name on disk that is no valid UTF-8 (Shift-JIS bytes, say) is missing
// from the dialog's list, which Qt reads. Typed as it reads ("日x.txt"
// for the bytes 93 FA "x.txt"), it leads to the file of those bytes when
// no file of the UTF-8 name is there.
void FindRawName(const std::string& Sjis) {
    if (FileExists(Sjis) || DirectoryExists(Sjis)) return;
    const std::string Raw = ToNativeFileName(ExtractFilePath(Sjis)) + ExtractFileName(Sjis);
    std::error_code Ec;
    if (std::filesystem::exists(std::filesystem::path(Raw), Ec)) RegisterNativeFileName(Sjis, Raw);
}

}  // namespace

// A save dialog with ofNoReadOnlyReturn refuses a read-only file: the user
// is told and asked again (the seam too), as often as it takes.
bool TOpenDialog::Run(bool Save) {
    for (;;) {
        bool Result = false;
        if (!AskSeam(Result)) Result = RunWindow(Save);
        if (!Result || !Save || !(Options & ofNoReadOnlyReturn) || !IsReadOnlyFile(FileName)) return Result;
        ErrorBox(ReadOnlyMessage(FileName), Title.empty() ? TitleNow() : Title);
    }
}

bool TOpenDialog::RunWindow(bool Save) {
    QFileDialog D(ActiveOwner(), ToQ(Title));
    D.setOption(QFileDialog::DontUseNativeDialog);
    D.setOption(QFileDialog::HideNameFilterDetails);
    static TFolderNames Names;
    D.setIconProvider(&Names);
    D.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    D.setFileMode(Save || !(Options & ofFileMustExist) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (Save && !(Options & ofOverwritePrompt)) D.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList Filters = QtFilters(Filter);
    if (!Filters.isEmpty()) {
        D.setNameFilters(Filters);
        D.selectNameFilter(Filters.value(std::clamp(FilterIndex, 1, static_cast<int>(Filters.size())) - 1));
    }
    if (!DefaultExt.empty()) D.setDefaultSuffix(ToQ(DefaultExt));
    if (!InitialDir.empty()) D.setDirectory(FileNameToQ(InitialDir));
    if (!FileName.empty()) D.selectFile(FileNameToQ(FileName));
    if (D.exec() != QDialog::Accepted || D.selectedFiles().isEmpty()) return false;
    FileName = FileNameFromQ(D.selectedFiles().first());
    FindRawName(FileName);
    // With the masks hidden the dialog reports the description alone.
    const QString Chosen = D.selectedNameFilter();
    for (qsizetype I = 0; I < Filters.size(); ++I)
        if (Filters[I] == Chosen || Filters[I].startsWith(Chosen + QStringLiteral(" ("))) {
            FilterIndex = static_cast<int>(I) + 1;
            break;
        }
    return true;
}

bool TOpenDialog::Execute() {
    return Run(false);
}
bool TSaveDialog::Execute() {
    return Run(true);
}

bool TFontDialog::Execute() {
    bool Result = false;
    if (AskSeam(Result)) return Result;
    // Start from the face the text is really drawn in (the substitute, such
    // as IPAPGothic, for a face this desktop lacks) at its size in points.
    QFont Start = ToQFont(Font);
    const QString Face = QFontInfo(Start).family();
    Start.setFamily(Face);
    if (Font.Size > 0) Start.setPointSize(Font.Size);
    bool Ok = false;
    const QFont F =
        QFontDialog::getFont(&Ok, Start, ActiveOwner(), QString(), QFontDialog::DontUseNativeDialog);
    if (!Ok) return false;
    TFont Chosen = FromQFont(F, Font);
    // The face and size it started from keep the font's own name and height.
    if (F.family() == Face) Chosen.Name = Font.Name;
    if (Chosen.Size == Font.Size) Chosen.Height = Font.Height;
    Font = Chosen;
    return true;
}

bool TColorDialog::Execute() {
    bool Result = false;
    if (AskSeam(Result)) return Result;
    const QColor C =
        QColorDialog::getColor(ToQColor(Color), ActiveOwner(), QString(), QColorDialog::DontUseNativeDialog);
    if (!C.isValid()) return false;
    Color = FromQColor(C);
    return true;
}

// ---------------------------------------------------------------- find and replace

struct TFindDialog::TImpl {
    QDialog* Dialog = nullptr;
    QLineEdit* Find = nullptr;
    QLineEdit* Replace = nullptr;
    QCheckBox* WholeWord = nullptr;
    QCheckBox* MatchCase = nullptr;
    TFindOptions Options = frDown;
};

TFindDialog::TFindDialog(TComponent* AOwner) : TFindDialog(AOwner, false) {}

TFindDialog::TFindDialog(TComponent* AOwner, bool WithReplace)
    : TCommonDialog(AOwner), FImpl(std::make_unique<TImpl>()) {
    auto* D = new QDialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
    FImpl->Dialog = D;
    D->setWindowTitle(ToQ(WithReplace ? "\x92\x75\x8a\xb7" : "\x8c\x9f\x8d\xf5"));  // 置換 / 検索
    auto* G = new QGridLayout(D);
    FImpl->Find = new QLineEdit(D);
    KeepSystemKeysFromTyping(FImpl->Find);
    auto* FindLabel =
        new QLabel(ToQ("\x8c\x9f\x8d\xf5\x82\xb7\x82\xe9\x95\xb6\x8e\x9a\x97\xf1\x28\x26\x4e\x29\x3a"),
                   D);  // 検索する文字列(&N):
    FindLabel->setBuddy(FImpl->Find);
    G->addWidget(FindLabel, 0, 0);
    G->addWidget(FImpl->Find, 0, 1);
    int Row = 1;
    if (WithReplace) {
        FImpl->Replace = new QLineEdit(D);
        KeepSystemKeysFromTyping(FImpl->Replace);
        auto* L =
            new QLabel(ToQ("\x92\x75\x8a\xb7\x8c\xe3\x82\xcc\x95\xb6\x8e\x9a\x97\xf1\x28\x26\x50\x29\x3a"),
                       D);  // 置換後の文字列(&P):
        L->setBuddy(FImpl->Replace);
        G->addWidget(L, Row, 0);
        G->addWidget(FImpl->Replace, Row++, 1);
    }
    FImpl->WholeWord =
        new QCheckBox(ToQ("\x92\x50\x8c\xea\x92\x50\x88\xca\x82\xc5\x92\x54\x82\xb7\x28\x26\x57\x29"),
                      D);  // 単語単位で探す(&W)
    FImpl->MatchCase = new QCheckBox(ToQ("\x91\xe5\x95\xb6\x8e\x9a\x82\xc6\x8f\xac\x95\xb6\x8e\x9a\x82\xf0"
                                         "\x8b\xe6\x95\xca\x82\xb7\x82\xe9\x28\x26\x43\x29"),
                                     D);  // 大文字と小文字を区別する(&C)
    G->addWidget(FImpl->WholeWord, Row++, 0, 1, 2);
    G->addWidget(FImpl->MatchCase, Row++, 0, 1, 2);
    auto* Buttons = new QVBoxLayout;
    auto* Next = new QPushButton(ToQ("\x8e\x9f\x82\xf0\x8c\x9f\x8d\xf5\x28\x26\x46\x29"), D);  // 次を検索(&F)
    Next->setDefault(true);
    Buttons->addWidget(Next);
    QObject::connect(Next, &QPushButton::clicked, D, [this] { GuardedCall([&] { FindNext(); }); });
    if (WithReplace) {
        auto* Rep = new QPushButton(ToQ("\x92\x75\x8a\xb7\x82\xb5\x82\xc4\x8e\x9f\x82\xc9\x28\x26\x52\x29"),
                                    D);  // 置換して次に(&R)
        auto* All = new QPushButton(ToQ("\x82\xb7\x82\xd7\x82\xc4\x92\x75\x8a\xb7\x28\x26\x41\x29"),
                                    D);  // すべて置換(&A)
        Buttons->addWidget(Rep);
        Buttons->addWidget(All);
        QObject::connect(Rep, &QPushButton::clicked, D, [this] {
            GuardedCall([&] { static_cast<TReplaceDialog*>(this)->Replace(false); });
        });
        QObject::connect(All, &QPushButton::clicked, D,
                         [this] { GuardedCall([&] { static_cast<TReplaceDialog*>(this)->Replace(true); }); });
    }
    auto* Close = new QPushButton(ToQ("\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b"), D);  // キャンセル
    QObject::connect(Close, &QPushButton::clicked, D, &QDialog::reject);
    Buttons->addWidget(Close);
    Buttons->addStretch();
    G->addLayout(Buttons, 0, 2, Row, 1);
}

TFindDialog::~TFindDialog() {
    delete FImpl->Dialog;
}

std::string TFindDialog::FindText() const {
    return FromQ(FImpl->Find->text());
}
void TFindDialog::SetFindText(const std::string& V) {
    FImpl->Find->setText(ToQ(V));
}

TFindOptions TFindDialog::Options() const {
    TFindOptions O = FImpl->Options & ~(frMatchCase | frWholeWord);
    if (FImpl->MatchCase->isChecked()) O |= frMatchCase;
    if (FImpl->WholeWord->isChecked()) O |= frWholeWord;
    return O;
}

void TFindDialog::SetOptions(TFindOptions V) {
    FImpl->Options = V;
    FImpl->MatchCase->setChecked(V & frMatchCase);
    FImpl->WholeWord->setChecked(V & frWholeWord);
    FImpl->MatchCase->setVisible(!(V & frHideMatchCase));
    FImpl->WholeWord->setVisible(!(V & frHideWholeWord));
}

bool TFindDialog::Execute() {
    bool Result = false;
    if (AskSeam(Result)) return Result;
    FImpl->Dialog->show();
    FImpl->Dialog->raise();
    FImpl->Dialog->activateWindow();
    FImpl->Find->setFocus();
    return true;
}

void TFindDialog::CloseDialog() {
    FImpl->Dialog->hide();
}
bool TFindDialog::Showing() const {
    return FImpl->Dialog->isVisible();
}

void TFindDialog::FindNext() {
    FImpl->Options = (FImpl->Options & ~(frReplace | frReplaceAll)) | frFindNext;
    if (OnFind) OnFind(this);
}

TReplaceDialog::TReplaceDialog(TComponent* AOwner) : TFindDialog(AOwner, true) {}

std::string TReplaceDialog::ReplaceText() const {
    return FromQ(FImpl->Replace->text());
}
void TReplaceDialog::SetReplaceText(const std::string& V) {
    FImpl->Replace->setText(ToQ(V));
}

void TReplaceDialog::Replace(bool All) {
    FImpl->Options =
        (FImpl->Options & ~(frFindNext | frReplace | frReplaceAll)) | (All ? frReplaceAll : frReplace);
    if (OnReplace) OnReplace(this);
}
