// The two information dialogs.
#include "ui/InfoTextsDialog.h"

#include "ui/SongText.h"
#include "ui/Twips.h"
#include "ui/UiTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tw::ui {

InfoTextsDialog::InfoTextsDialog(Song& song, const char* objectName, const QString& caption, QRect twips,
    QWidget* parent)
    : ModalForm(objectName, caption, twips, parent), m_song(song)
{
}

QLineEdit* InfoTextsDialog::textBox(int index) const
{
    return m_fields.at(static_cast<std::size_t>(index - 1)).box;
}

void InfoTextsDialog::addTextBox(int y, std::string Song::*field)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("Text%1").arg(m_fields.size() + 1));
    box->setGeometry(twipsRect(120, y, 4815, 285));
    // The line's length byte in the file counts the text and its two-character tag.
    box->setMaxLength(static_cast<int>(kInfoMaxChars));
    m_fields.push_back({box, field});
}

void InfoTextsDialog::addOkButton()
{
    auto* ok = new QPushButton(qs(kOk), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(twipsRect(3720, 1200, 1215, 495));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void InfoTextsDialog::load()
{
    for (const Field& f : m_fields)
        f.box->setText(fromSongText(m_song.*f.text, m_song.Encoding));
}

void InfoTextsDialog::store()
{
    // Only what the user edited: a longer line read from a file is not cut to the box's
    // limit by merely showing it.
    for (const Field& f : m_fields) {
        if (f.box->isModified())
            m_song.*f.text = toSongText(f.box->text(), m_song.Encoding);
    }
}

FileInfoDialog::FileInfoDialog(Song& song, QWidget* parent)
    : InfoTextsDialog(song, "Form3", qs(kFileInfoCaption), QRect(3900, 4230, 5055, 1830), parent)
{
    auto* label = new QLabel(qs(kFileInfoLabel), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(twipsRect(120, 120, 3135, 255));
    addTextBox(480, &Song::FileInfo1);
    addTextBox(840, &Song::FileInfo2);
    addOkButton();
}

SongInfoDialog::SongInfoDialog(Song& song, QWidget* parent)
    : InfoTextsDialog(song, "Form4", qs(kSongInfoCaption), QRect(3900, 4230, 5055, 1815), parent)
{
    addTextBox(120, &Song::SongInfo1);
    addTextBox(480, &Song::SongInfo2);
    addTextBox(840, &Song::SongInfo3);
    addOkButton();
}

} // namespace tw::ui
