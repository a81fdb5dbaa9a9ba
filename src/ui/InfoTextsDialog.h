// Form3 "File Info" and Form4 "Song Info": text boxes for the information lines that a
// karaoke file keeps as "@I" and "@T" lines, each at most 253 characters.
#pragma once

#include "model/Song.h"
#include "ui/ModalForm.h"

#include <vector>

class QLineEdit;

namespace tw::ui {

class InfoTextsDialog : public ModalForm {
    Q_OBJECT
public:
    // Text box `index` (1 for Text1) of the dialog.
    QLineEdit* textBox(int index) const;

protected:
    InfoTextsDialog(Song& song, const char* objectName, const QString& caption, QRect twips, QWidget* parent);

    // A box 4815 twips wide at (120, y) that edits `field`, named Text1, Text2... in order.
    void addTextBox(int y, std::string Song::*field);
    void addOkButton();

private:
    void load() override;
    void store() override;

    struct Field {
        QLineEdit* box;
        std::string Song::*text;
    };
    Song& m_song;
    std::vector<Field> m_fields;
};

class FileInfoDialog final : public InfoTextsDialog {
    Q_OBJECT
public:
    FileInfoDialog(Song& song, QWidget* parent);
};

class SongInfoDialog final : public InfoTextsDialog {
    Q_OBJECT
public:
    SongInfoDialog(Song& song, QWidget* parent);
};

} // namespace tw::ui
