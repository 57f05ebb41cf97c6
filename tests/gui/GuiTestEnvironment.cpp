/*
 * Registers the single TApplication test environment for the GUI program and implements the two
 * helpers. AnswerModal polls every 10 ms, up to 100 tries, for a modal widget and runs the answer
 * on it. TBoxRecorder swaps the message-box seam for a recorder and restores the old seam in its
 * destructor.
 */
#include "tests/gui/GuiTestEnvironment.h"

#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "tests/common/AppEnvironment.h"
#include "tests/common/ProgramProcess.h"

namespace {
[[maybe_unused]] const bool kEndSignalsAtDefault = EndSignalsAtDefault();
[[maybe_unused]] ::testing::Environment* const kGuiEnvironment = AddAppEnvironment<TApplication>("gui_tests");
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
        QTimer::singleShot(10, [Poll] {
            if (*Poll) (*Poll)();
        });
    };
    // A zero-delay timer, so the first check runs only once the caller's modal loop is running.
    QTimer::singleShot(0, [Poll] {
        if (*Poll) (*Poll)();
    });
}

TBoxRecorder::TBoxRecorder(int AReply) : Reply(AReply), FOld(MessageBoxSeam()) {
    MessageBoxSeam() = [this](TMsgKind K, const std::string& T, const std::string& C) {
        Boxes.push_back({K, T, C});
        return Reply;
    };
}

TBoxRecorder::~TBoxRecorder() {
    MessageBoxSeam() = FOld;
}
