#include "tests/gui/GuiTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/Forms.h"

namespace {

class TGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int Argc = 1;
        static char Name[] = "gui_tests";
        static char* Argv[] = {Name, nullptr};
        FApp = std::make_unique<TApplication>(Argc, Argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<TApplication> FApp;
};

[[maybe_unused]] ::testing::Environment* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

}  // namespace

void AnswerModal(std::function<void(QWidget* Modal)> Answer) {
    auto Tries = std::make_shared<int>(0);
    auto Poll = std::make_shared<std::function<void()>>();
    *Poll = [Answer, Tries, Poll] {
        if (QWidget* M = QApplication::activeModalWidget()) {
            Answer(M);
            *Poll = nullptr;  // break the cycle
            return;
        }
        if (++*Tries > 100) {
            ADD_FAILURE() << "no modal window appeared";
            *Poll = nullptr;
            return;
        }
        QTimer::singleShot(10, [Poll] { if (*Poll) (*Poll)(); });
    };
    QTimer::singleShot(0, [Poll] { if (*Poll) (*Poll)(); });
}

TBoxRecorder::TBoxRecorder(int AReply) : Reply(AReply), FOld(MessageBoxSeam()) {
    MessageBoxSeam() = [this](TMsgKind K, const std::string& T, const std::string& C) {
        Boxes.push_back({K, T, C});
        return Reply;
    };
}

TBoxRecorder::~TBoxRecorder() { MessageBoxSeam() = FOld; }
