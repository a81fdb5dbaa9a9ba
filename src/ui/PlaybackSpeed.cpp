// The Speed menu and its status-bar note.
#include "ui/PlaybackSpeed.h"

#include "lyrics/Taps.h"
#include "playback/SequencerPlayer.h"
#include "ui/UiTexts.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace tw::ui {

using lyrics::kMaxSpeed;
using lyrics::kMinSpeed;
using lyrics::kNormalSpeed;
using lyrics::kSpeedStep;

// The player holds the speed, and this class keeps no copy. The speed items, Slower and Faster all
// end in setPercent, which checks the range, sets the player and calls show to bring the ticks,
// the enabled states and the note in line with what the player then reports. The constructor ends
// with such a call, so the items and the label must exist by then.
PlaybackSpeed::PlaybackSpeed(SequencerPlayer& player, QMenu& menu, QStatusBar& statusBar, QObject* parent)
    : QObject(parent), m_player(player)
{
    const auto named = [this](QAction* item, const QString& name) {
        item->setObjectName(name);
        m_items.insert(name, item);
        return item;
    };
    m_slower = named(menu.addAction(qs(kSlower)), QStringLiteral("Slower"));
    m_slower->setShortcut(QKeySequence(qs(kSlowerShortcut), QKeySequence::PortableText));
    m_faster = named(menu.addAction(qs(kFaster)), QStringLiteral("Faster"));
    m_faster->setShortcut(QKeySequence(qs(kFasterShortcut), QKeySequence::PortableText));
    named(menu.addSeparator(), QStringLiteral("SpeedSeparator"));
    m_group = new QActionGroup(this);
    for (int percent = kMinSpeed; percent <= kMaxSpeed; percent += kSpeedStep) {
        QAction* item = named(menu.addAction(speedCaption(percent)), QStringLiteral("Speed_%1").arg(percent));
        item->setCheckable(true);
        item->setData(percent);
        m_group->addAction(item);
        // percent is captured by value, so each item keeps its own speed after the loop variable
        // has moved on.
        connect(item, &QAction::triggered, this, [this, percent] { setPercent(percent); });
    }
    connect(m_slower, &QAction::triggered, this, &PlaybackSpeed::slower);
    connect(m_faster, &QAction::triggered, this, &PlaybackSpeed::faster);

    m_label = new QLabel(&statusBar);
    m_label->setObjectName(QStringLiteral("SpeedNote"));
    statusBar.addPermanentWidget(m_label);
    setPercent(kNormalSpeed);
}

int PlaybackSpeed::percent() const
{
    return m_player.Speed();
}

void PlaybackSpeed::setPercent(int percent)
{
    // A speed out of range is ignored, not clamped: faster() at 150 asks for 155, and the speed
    // stays 150.
    if (percent < kMinSpeed || percent > kMaxSpeed)
        return;
    m_player.setSpeed(percent);
    show();
}

void PlaybackSpeed::slower()
{
    setPercent(percent() - kSpeedStep);
}

void PlaybackSpeed::faster()
{
    setPercent(percent() + kSpeedStep);
}

void PlaybackSpeed::show()
{
    const int now = percent();
    for (QAction* item : m_group->actions())
        item->setChecked(item->data().toInt() == now);
    m_slower->setEnabled(now > kMinSpeed);
    m_faster->setEnabled(now < kMaxSpeed);
    m_label->setText(speedNotice(now));
    m_label->setVisible(now != kNormalSpeed);
}

} // namespace tw::ui
