// What most window tests start from: a window on a song of its own with the fake player, a
// recording canvas, and file dialogs and message boxes that answer from the test's script.
#pragma once

#include "UiTestSupport.h"

#include "support/RecordingCanvas.h"
#include "support/qt/RecordingMessageBoxes.h"
#include "support/qt/ScriptedFileDialog.h"
#include "ui/FileCommands.h"
#include "ui/LrcCommands.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QStatusBar>

#include <memory>

namespace tw::test {

class ScriptedWindowTest : public ::testing::Test {
protected:
    ScriptedWindowTest()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        window->fileCommands().setFileDialog(dialog);
        window->fileCommands().setMessages(messages);
        window->fileCommands().setQuestion(messages);
        window->lrcCommands().setFileDialog(dialog);
        window->lrcCommands().setMessages(messages);
    }

    void trigger(const char* item) { window->menuItem(item)->trigger(); }
    QString status() const { return window->statusBar()->currentMessage(); }

    Song song;
    FakePlayer player;
    RecordingCanvas canvas;
    ScriptedFileDialog dialog;
    RecordingMessageBoxes messages;
    std::unique_ptr<ui::MainWindow> window = std::make_unique<ui::MainWindow>(song, player, &canvas);
};

} // namespace tw::test
