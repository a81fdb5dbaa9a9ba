// The check on the boxes whose text goes into a karaoke file: every character must be one
// that the song's text encoding holds, and the text must fit its length byte in that
// encoding, so a character it cannot hold is refused as it is typed or pasted, never changed
// on save.
#pragma once

#include <QValidator>

#include <functional>
#include <string>
#include <string_view>

class QLineEdit;
class QStatusBar;

namespace tw::ui {

class SongTextValidator final : public QValidator {
    Q_OBJECT
public:
    // `refused` is told why, once for each refused edit; `encoding` gives the song's
    // encoding as it is when the text is checked; the text takes at most `maxBytes` there.
    SongTextValidator(std::function<void(const QString& why)> refused, std::function<std::string()> encoding,
        std::size_t maxBytes, QObject* parent);

    State validate(QString& input, int& pos) const override;

    // The first character of text that the encoding cannot hold; empty when there is none.
    static QString firstForeignCharacter(const QString& text, std::string_view encoding);

private:
    std::function<void(const QString&)> m_refused;
    std::function<std::string()> m_encoding;
    std::size_t m_maxBytes;
};

// Shows a refusal in the status bar for a few seconds, then what was there before.
class RefusalNotice final : public QObject {
    Q_OBJECT
public:
    explicit RefusalNotice(QStatusBar& bar);
    void show(const QString& why);

private:
    QStatusBar& m_bar;
    QString m_before;  // the message the refusals cover
    QString m_showing; // the refusal shown, empty when none
    int m_shown = 0;   // counts refusals, so that only the last one's timer restores
};

// Puts the check on `box`, telling refusals to `notice`.
void checkSongText(QLineEdit& box, RefusalNotice& notice, std::function<std::string()> encoding, std::size_t maxBytes);

} // namespace tw::ui
