// Form2 "Tracks": one box per music track choosing whether the score shows it; a box in
// the third (grey) state stands for a track the song does not have.
#pragma once

#include "model/Song.h"
#include "ui/ModalForm.h"

#include <array>

class QCheckBox;

namespace tw::ui {

class PageView;

class TracksDialog final : public ModalForm {
    Q_OBJECT
public:
    TracksDialog(Song& song, PageView& page, QWidget* parent);

    QCheckBox* box(int track) const { return m_boxes.at(static_cast<std::size_t>(track - 1)); }

    // Box values as TrackVisibility counts them, and back.
    static int visibilityOf(Qt::CheckState state);
    static Qt::CheckState stateOf(int visibility);

private slots:
    void selectAll();
    void deselectAll();

private:
    void load() override;
    void store() override;
    void setAllPresent(int visibility);
    void boxChanged(int track);

    Song& m_song;
    PageView& m_page;
    std::array<QCheckBox*, kTrackBoxes> m_boxes{};
};

} // namespace tw::ui
