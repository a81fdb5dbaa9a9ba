// What the three small dialogs share: a fixed border with only a close box, a place and
// size in twips, modal showing that loads the song's values first, and every way of
// closing (OK, the close box, Escape) storing the controls' values back.
#pragma once

#include <QDialog>

namespace tw::ui {

class ModalForm : public QDialog {
    Q_OBJECT
public:
    // Loads the song's values into the controls and shows the dialog modally.
    void showModal();

    // Stores the controls' values before closing, however the dialog is closed: the close
    // box acts like "OK", so typed text is never lost.
    void done(int result) override;

protected:
    // Place and size in twips; the size is the client area.
    ModalForm(const char* objectName, const QString& caption, QRect twips, QWidget* parent);

    virtual void load() = 0;  // song -> controls
    virtual void store() = 0; // controls -> song
};

} // namespace tw::ui
