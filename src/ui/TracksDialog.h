// Form2 "Tracks": a row per music track, however many the song has, that tells the tracks
// apart (number, name, channels, instrument, notes, range), a box choosing whether the score
// shows it, and the choice of the melody the lyrics are sung to. At least 16 boxes are
// there; a box in the third (grey) state stands for a track the song does not have.
#pragma once

#include "model/Song.h"
#include "ui/ModalForm.h"

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QRadioButton;
class QWidget;

namespace tw::ui {

class PageView;

class TracksDialog final : public ModalForm {
    Q_OBJECT
public:
    TracksDialog(Song& song, PageView& page, QWidget* parent);

    // Box `track` (1-based), Check1_1...; nullptr beyond the rows shown.
    QCheckBox* box(int track) const;
    int boxCount() const { return static_cast<int>(m_boxes.size()); }
    // The melody choice of a track, Melody_1...; Melody_0 is "None".
    QRadioButton* melodyChoice(int track) const;

    // Told when the user chooses another melody (the status bar names it).
    void setMelodyChanged(std::function<void()> changed) { m_melodyChanged = std::move(changed); }

    // Box values as TrackVisibility counts them, and back.
    static int visibilityOf(Qt::CheckState state);
    static Qt::CheckState stateOf(int visibility);

private slots:
    void selectAll();
    void deselectAll();

private:
    void load() override;
    void store() override;
    // The rows for the song as it is now: one per track, at least kTrackBoxes.
    void buildRows();
    void setAllPresent(int visibility);
    void boxChanged(int track);

    Song& m_song;
    PageView& m_page;
    QWidget* m_rows = nullptr;
    QGridLayout* m_grid = nullptr;
    QButtonGroup* m_melody = nullptr;
    std::vector<QCheckBox*> m_boxes;
    std::vector<QRadioButton*> m_melodyChoices; // index 0 is "None"
    std::function<void()> m_melodyChanged;
};

} // namespace tw::ui
