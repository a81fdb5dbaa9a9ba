// The Windows-1252 check on the text boxes, and its status-bar notice.
#include "ui/SongTextValidator.h"

#include "model/Cp1252.h"
#include "ui/UiTexts.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

namespace tw::ui {

namespace {

constexpr int kNoticeMs = 6000;

} // namespace

SongTextValidator::SongTextValidator(std::function<void(const QString&)> refused, QObject* parent)
    : QValidator(parent), m_refused(std::move(refused))
{
}

QString SongTextValidator::firstForeignCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // Beyond the Basic Multilingual Plane nothing is in Windows-1252; a lone surrogate
        // half is no character at all.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return text.mid(i, 2);
        if (ch.isSurrogate() || cp1252ByteOf(ch.unicode()) < 0)
            return text.mid(i, 1);
    }
    return {};
}

QValidator::State SongTextValidator::validate(QString& input, int&) const
{
    const QString foreign = firstForeignCharacter(input);
    if (foreign.isEmpty())
        return Acceptable;
    if (m_refused)
        m_refused(characterRefused(foreign));
    return Invalid;
}

RefusalNotice::RefusalNotice(QStatusBar& bar) : QObject(&bar), m_bar(bar) {}

void RefusalNotice::show(const QString& why)
{
    // A notice that was there before (a missing font, no sound) comes back afterwards.
    if (m_showing.isEmpty() || m_bar.currentMessage() != m_showing)
        m_before = m_bar.currentMessage();
    m_showing = why;
    m_bar.showMessage(why);
    const int shown = ++m_shown;
    QTimer::singleShot(kNoticeMs, this, [this, shown] {
        if (shown != m_shown || m_bar.currentMessage() != m_showing)
            return;
        m_showing.clear();
        m_bar.showMessage(m_before);
    });
}

void checkSongText(QLineEdit& box, RefusalNotice& notice)
{
    box.setValidator(new SongTextValidator([&notice](const QString& why) { notice.show(why); }, &box));
}

} // namespace tw::ui
