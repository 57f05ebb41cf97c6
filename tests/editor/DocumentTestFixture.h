// The fixture of the document tests: the running editor with its open
// and save dialogs and its title dialog answered by the test, and small
// helpers for the files in the test's folder.
#pragma once

#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "editor/UnitMain.h"
#include "editor/UnitName.h"
#include "palmout/DocDelivery.h"
#include "platform/FileName.h"
#include "tests/editor/QuilletTestEnv.h"

using Quillet::TFormMainQuillet;

inline void WriteFile(const std::string& SjisName, const std::string& Bytes) {
    std::ofstream(ToNativeFileName(SjisName), std::ios::binary) << Bytes;
}

inline std::string ReadFile(const std::string& SjisName) {
    return ReadFileOrEmpty(ToNativeFileName(SjisName));
}

class UnitMainFile : public TQuilletRun {
protected:
    struct TAnswer {
        bool Accept = true;
        std::string FileName;
        int FilterIndex = 0;  // 0: the index the dialog was given
    };
    struct TShown {
        bool Save;
        std::string FileName, InitialDir;
        int FilterIndex;
    };

    void SetUp() override {
        TQuilletRun::SetUp();
        InstallStandIn();
        DialogSeam() = [this](TCommonDialog& D) {
            auto* O = dynamic_cast<TOpenDialog*>(&D);
            if (!O || Answers.empty()) {
                ADD_FAILURE() << "a dialog the test did not expect";
                return false;
            }
            Shown.push_back(
                {dynamic_cast<TSaveDialog*>(O) != nullptr, O->FileName, O->InitialDir, O->FilterIndex});
            const TAnswer A = Answers.front();
            Answers.pop_front();
            if (!A.Accept) return false;
            O->FileName = A.FileName;
            if (A.FilterIndex) O->FilterIndex = A.FilterIndex;
            return true;
        };
        TForm::ModalSeam = [this](TForm& Form) {
            if (&Form != Quillet::FormName) {
                ADD_FAILURE() << "a modal form the test did not expect";
                return static_cast<int>(mrCancel);
            }
            Titles.push_back(Quillet::FormName->EditStryName.Text());
            if (!NewTitle.empty()) Quillet::FormName->EditStryName.SetText(NewTitle);
            return TitleReply;
        };
    }

    void TearDown() override {
        DialogSeam() = nullptr;
        TForm::ModalSeam = nullptr;
        TFormMainQuillet::DocWriter = BuildDocImage;
        TQuilletRun::TearDown();
    }

    // The Open command with the dialog answering Name (in Dir) and Index.
    void Open(TFormMainQuillet& F, const std::string& Name, int Index) {
        Answers.push_back({true, Dir + Name, Index});
        GuardedCall([&] { F.MenuOpen.Click(); });
    }
    // The Save command with the dialog answering Name (in Dir) and Index.
    void Save(TFormMainQuillet& F, const std::string& Name, int Index) {
        Answers.push_back({true, Dir + Name, Index});
        GuardedCall([&] { F.MenuSave.Click(); });
    }
    void Drop(TFormMainQuillet& F, const std::vector<std::string>& Names) {
        std::vector<std::string> Files;
        for (const std::string& N : Names) Files.push_back(Dir + N);
        GuardedCall([&] { F.DropFiles(Files); });
    }

    std::deque<TAnswer> Answers;
    std::vector<TShown> Shown;
    std::vector<std::string> Titles;  // what the title dialog proposed
    std::string NewTitle;             // typed into the title dialog when set
    int TitleReply = mrOk;
};

inline std::string CaptionOf(const std::string& Name) {
    return Name + Quillet::kCaptionSuffix;
}

// The newest entry of the recent-file list, or "" when it is empty.
inline std::string Newest(const TFormMainQuillet& F) {
    const auto& H = F.HistoryMenu1.History();
    return H.Count() > 0 ? H[0] : std::string();
}
