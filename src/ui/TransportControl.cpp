// The transport's buttons: the style's media icons, enabled by what the player can do now.
#include "ui/TransportControl.h"

#include "ui/UiTexts.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace tw::ui {

namespace {

// The parent must not be null: its style supplies the icon, and it owns the returned button, so
// nobody deletes it. The tip doubles as the accessible name because the button shows only an icon.
QToolButton* makeButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& tip, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setObjectName(name);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TransportControl::TransportControl(SequencerPlayer& player, QWidget* parent)
    : QWidget(parent),
      m_player(player),
      m_rewind(makeButton(this, QStyle::SP_MediaSkipBackward, tr("Rewind"), "rewindButton")),
      m_play(makeButton(this, QStyle::SP_MediaPlay, tr("Play"), "playButton")),
      m_playFromCurrent(makeButton(this, QStyle::SP_MediaSeekForward, qs(kPlayFromCurrentTip), "playFromCurrentButton")),
      m_stop(makeButton(this, QStyle::SP_MediaStop, tr("Stop"), "stopButton"))
{
    setObjectName("MMControl1");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_rewind);
    layout->addWidget(m_play);
    layout->addWidget(m_playFromCurrent);
    layout->addWidget(m_stop);

    // With the player as context object, Qt drops the connection when either the button or the
    // player is destroyed.
    connect(m_rewind, &QToolButton::clicked, &m_player, [this] { m_player.pressRewind(); });
    connect(m_play, &QToolButton::clicked, &m_player, [this] { m_player.pressPlay(); });
    connect(m_playFromCurrent, &QToolButton::clicked, this, &TransportControl::playFromCurrentPressed);
    connect(m_stop, &QToolButton::clicked, &m_player, [this] { m_player.pressStop(); });
    connect(&m_player, &SequencerPlayer::deviceModeChanged, this, &TransportControl::showMode);
    // The signal reports later changes only; without this first call all four buttons would start
    // enabled, Qt's default, whatever the player's mode.
    showMode(m_player.DeviceMode());
}

// Sets every button from the mode alone, so calls may repeat or come in any order. Playing gives
// Rewind and Stop; stopped with nothing playable leaves only Rewind; a mode that is neither
// disables all four.
void TransportControl::showMode(int mode)
{
    m_rewind->setEnabled(mode == kModeStopped || mode == kModePlaying);
    // Playable() is read only when a mode is shown.
    m_play->setEnabled(mode == kModeStopped && m_player.Playable());
    m_playFromCurrent->setEnabled(mode == kModeStopped && m_player.Playable());
    m_stop->setEnabled(mode == kModePlaying);
}

} // namespace tw::ui
