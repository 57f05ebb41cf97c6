// Shared set-up of the GUI tests: one application object for the whole
// test program, and helpers that answer a modal window from inside its loop.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Dialogs.h"

// Runs Answer on the modal window once it is up (polling the event loop).
// Fails the test when none appears within a second.
void AnswerModal(std::function<void(QWidget* Modal)> Answer);

// Collects every message box instead of showing it, answering with Reply;
// restores the previous seam when it goes out of scope.
struct TBoxRecorder {
    struct TBox {
        TMsgKind Kind;
        std::string Text, Caption;
    };
    explicit TBoxRecorder(int Reply = 1);
    ~TBoxRecorder();
    std::vector<TBox> Boxes;
    int Reply;

private:
    TMessageBoxSeam FOld;
};
