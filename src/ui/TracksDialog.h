// Form2 "Tracks": a row per music track of the song, however many it has, that tells the
// tracks apart (number, name, channels, instrument, notes, range), a box choosing whether the
// score shows it, and the choice of the melody the lyrics are sung to, with why the load
// guessed the melody it took. The dialog opens with room for 16 rows, the melody in view.
#pragma once

#include "model/Song.h"
#include "ui/ModalForm.h"

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLabel;
class QScrollArea;
class QRadioButton;
class QWidget;

namespace tw::ui {

class PageView;
class SingAlong;

class TracksDialog final : public ModalForm {
    Q_OBJECT
public:
    TracksDialog(Song& song, PageView& page, QWidget* parent);

    // Box `track` (1-based), Check1_1...; nullptr beyond the song's tracks.
    QCheckBox* box(int track) const;
    int boxCount() const { return static_cast<int>(m_boxes.size()); }
    // The melody choice of a track, Melody_1...; Melody_0 is "None".
    QRadioButton* melodyChoice(int track) const;
    // "Guessed: track 6, Vocal (named for singing)", MelodyReason; hidden when the melody
    // was not guessed.
    QLabel* guessLine() const { return m_guess; }

    // Gives every row a "Sound" box (Sound_1...) and a "Solo" box (Solo_1...) beside its
    // shown box, which mute and solo the track at once, also while the song plays.
    void setSingAlong(SingAlong* singAlong);
    QCheckBox* soundBox(int track) const;
    QCheckBox* soloBox(int track) const;

    // Told when the user chooses another melody (the status bar names it).
    void setMelodyChanged(std::function<void()> changed) { m_melodyChanged = std::move(changed); }

    // Box values as TrackVisibility counts them, and back.
    static int visibilityOf(Qt::CheckState state);
    static Qt::CheckState stateOf(int visibility);

private slots:
    void selectAll();
    void deselectAll();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load() override;
    void store() override;
    // The rows for the song as it is now: one per track.
    void buildRows();
    // Grows the dialog (within the screen) to show every column and up to kTrackBoxes rows.
    void fitRows();
    void showGuess();
    void setAllPresent(int visibility);
    void boxChanged(int track);

    Song& m_song;
    PageView& m_page;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_guess = nullptr;
    QWidget* m_rows = nullptr;
    QGridLayout* m_grid = nullptr;
    QButtonGroup* m_melody = nullptr;
    std::vector<QCheckBox*> m_boxes;
    std::vector<QRadioButton*> m_melodyChoices; // index 0 is "None"
    std::vector<QCheckBox*> m_soundBoxes;
    std::vector<QCheckBox*> m_soloBoxes;
    SingAlong* m_singAlong = nullptr;
    std::function<void()> m_melodyChanged;
};

} // namespace tw::ui
