// The Key menu, the melody guide, and the mix they and the Tracks dialog make.
#include "ui/SingAlong.h"

#include "playback/SequencerPlayer.h"
#include "ui/UiTexts.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>

namespace tw::ui {

// Holds the singer's key and the mix of guide melody, muted and soloed tracks, and builds the menu
// items and status note that show them. Each setter returns early when nothing changes, otherwise
// stores the value and calls apply(), which sends the whole state to the player and refreshes the
// display through show(). Changes to the mix also emit mixChanged; a change of key does not.
SingAlong::SingAlong(const Song& song, SequencerPlayer& player, QMenu& options, QAction* before, QStatusBar& statusBar,
    QObject* parent)
    : QObject(parent), m_song(song), m_player(player)
{
    const auto named = [this](QAction* item, const QString& name) {
        item->setObjectName(name);
        m_items.insert(name, item);
        return item;
    };
    auto* menu = new QMenu(qs(kKeyMenu), &options);
    options.insertMenu(before, menu);
    menu->setObjectName(QStringLiteral("KeyMenu"));
    named(menu->menuAction(), QStringLiteral("Key"));
    m_up = named(menu->addAction(qs(kKeyUp)), QStringLiteral("KeyUp"));
    m_up->setShortcut(QKeySequence(qs(kKeyUpShortcut), QKeySequence::PortableText));
    m_down = named(menu->addAction(qs(kKeyDown)), QStringLiteral("KeyDown"));
    m_down->setShortcut(QKeySequence(qs(kKeyDownShortcut), QKeySequence::PortableText));
    QAction* original = named(menu->addAction(qs(kOriginalKey)), QStringLiteral("OriginalKey"));
    named(menu->addSeparator(), QStringLiteral("KeySeparator"));
    m_keys = new QActionGroup(this);
    for (int key = kMaxKeySemitones; key >= -kMaxKeySemitones; --key) {
        QAction* item = named(menu->addAction(keyCaption(key)), QStringLiteral("Key_%1").arg(key));
        item->setCheckable(true);
        // show() reads this number back to find the item to tick.
        item->setData(key);
        m_keys->addAction(item);
        // triggered does not fire on setChecked, so the ticking done in show() never comes back
        // into setKey.
        connect(item, &QAction::triggered, this, [this, key] { setKey(key); });
    }
    connect(m_up, &QAction::triggered, this, &SingAlong::keyUp);
    connect(m_down, &QAction::triggered, this, &SingAlong::keyDown);
    connect(original, &QAction::triggered, this, [this] { setKey(0); });

    m_guide = named(new QAction(qs(kGuideMelody), &options), QStringLiteral("GuideMelody"));
    options.insertAction(before, m_guide);
    m_guide->setCheckable(true);
    // Ticked before the connection is made, so this does not call setGuideMelody.
    m_guide->setChecked(true);
    connect(m_guide, &QAction::toggled, this, &SingAlong::setGuideMelody);

    m_label = new QLabel(&statusBar);
    m_label->setObjectName(QStringLiteral("SingAlongNote"));
    statusBar.addPermanentWidget(m_label);
    // Must come last, as show() uses the key items and the label made above.
    apply();
}

void SingAlong::setKey(int semitones)
{
    const int key = std::clamp(semitones, -kMaxKeySemitones, kMaxKeySemitones);
    if (key == m_key)
        return;
    m_key = key;
    apply();
}

void SingAlong::setGuideMelody(bool on)
{
    if (on == m_mix.guideMelody)
        return;
    // Stored before the item is ticked: setChecked emits toggled, which calls this method again,
    // and the test above then ends that second call.
    m_mix.guideMelody = on;
    m_guide->setChecked(on);
    apply();
    emit mixChanged();
}

void SingAlong::setMuted(int track, bool muted)
{
    if (muted == m_mix.muted.contains(track))
        return;
    if (muted)
        m_mix.muted.insert(track);
    else
        m_mix.muted.erase(track);
    apply();
    emit mixChanged();
}

void SingAlong::setSoloed(int track, bool soloed)
{
    if (soloed == m_mix.soloed.contains(track))
        return;
    if (soloed)
        m_mix.soloed.insert(track);
    else
        m_mix.soloed.erase(track);
    apply();
    emit mixChanged();
}

void SingAlong::songLoaded()
{
    // Key, mutes and solos belong to one song, while the guide melody setting carries over.
    // apply() runs even if the key was already 0, since the new song brings its own transposition
    // and tracks.
    m_key = 0;
    m_mix.muted.clear();
    m_mix.soloed.clear();
    apply();
    emit mixChanged();
}

void SingAlong::apply()
{
    // The singer's key adds to the song's own transposition: key 2 with SoundTranspose -1 plays at
    // 1.
    m_player.setKey(m_key + m_song.SoundTranspose);
    m_player.setSilencedTracks(silencedTracks(m_song, m_mix));
    show();
}

void SingAlong::show()
{
    for (QAction* item : m_keys->actions())
        item->setChecked(item->data().toInt() == m_key);
    m_up->setEnabled(m_key < kMaxKeySemitones);
    m_down->setEnabled(m_key > -kMaxKeySemitones);

    QStringList notes;
    if (m_key != 0)
        notes << keyNotice(m_key);
    // Without a melody track there is nothing to silence, so no note is shown.
    if (!m_mix.guideMelody && m_song.MelodyTrack > 0)
        notes << qs(kMelodySilentNote);
    if (!m_mix.soloed.empty())
        notes << soloNotice(m_mix.soloed);
    if (!m_mix.muted.empty())
        notes << mutedNotice(m_mix.muted);
    m_label->setText(notes.join(QStringLiteral(" · ")));
    m_label->setVisible(!notes.isEmpty());
}

} // namespace tw::ui
