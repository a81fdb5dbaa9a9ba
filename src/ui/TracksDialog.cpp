// The Tracks dialog. Its boxes edit the song's TrackVisibility directly, so the page
// behind the dialog can be redrawn at once when one changes.
#include "ui/TracksDialog.h"

#include "ui/PageView.h"
#include "ui/Twips.h"
#include "ui/UiTexts.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace tw::ui {

namespace {

// A grey box (no such track) stays grey whatever the user does, and a click never makes
// a box grey: only the program sets the third state.
class TrackBox final : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override
    {
        if (checkState() == Qt::PartiallyChecked)
            return;
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

QPushButton* makeButton(QWidget* parent, const char* name, std::string_view caption, QRect twips)
{
    auto* button = new QPushButton(qs(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return button;
}

} // namespace

TracksDialog::TracksDialog(Song& song, PageView& page, QWidget* parent)
    : ModalForm("Form2", qs(kTracksCaption), QRect(2880, 3360, 2910, 3975), parent), m_song(song), m_page(page)
{
    for (int i = 1; i <= kTrackBoxes; ++i) {
        auto* box = new TrackBox(trackBoxCaption(i), this);
        box->setObjectName(arrayElementName("Check1", i));
        box->setTristate(true);
        box->setGeometry(twipsRect(120, 120 + 240 * (i - 1), 1215, 195));
        box->setCheckState(stateOf(std::as_const(m_song).TrackVisibility(i)));
        connect(box, &QCheckBox::stateChanged, this, [this, i] { boxChanged(i); });
        m_boxes[static_cast<std::size_t>(i - 1)] = box;
    }
    auto* selectAllButton = makeButton(this, "Command1", kSelectAll, QRect(1560, 120, 1215, 495));
    auto* deselectAllButton = makeButton(this, "Command2", kDeselectAll, QRect(1560, 600, 1215, 495));
    auto* okButton = makeButton(this, "Command3", kOk, QRect(1560, 3360, 1215, 495));
    okButton->setDefault(true);
    connect(selectAllButton, &QPushButton::clicked, this, &TracksDialog::selectAll);
    connect(deselectAllButton, &QPushButton::clicked, this, &TracksDialog::deselectAll);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

int TracksDialog::visibilityOf(Qt::CheckState state)
{
    switch (state) {
    case Qt::Unchecked: return kTrackHidden;
    case Qt::Checked: return kTrackShown;
    case Qt::PartiallyChecked: return kTrackAbsent;
    }
    return kTrackShown;
}

Qt::CheckState TracksDialog::stateOf(int visibility)
{
    switch (visibility) {
    case kTrackHidden: return Qt::Unchecked;
    case kTrackAbsent: return Qt::PartiallyChecked;
    default: return Qt::Checked;
    }
}

void TracksDialog::selectAll()
{
    setAllPresent(kTrackShown);
}

void TracksDialog::deselectAll()
{
    setAllPresent(kTrackHidden);
}

void TracksDialog::setAllPresent(int visibility)
{
    // Each box that changes redraws the page on its own, as a click on it would.
    for (QCheckBox* box : m_boxes) {
        if (box->checkState() != Qt::PartiallyChecked)
            box->setCheckState(stateOf(visibility));
    }
}

void TracksDialog::boxChanged(int track)
{
    if (track <= m_song.trackVisibilityCount())
        m_song.TrackVisibility(track) = visibilityOf(box(track)->checkState());
    m_page.redrawForTracks();
}

void TracksDialog::load()
{
    // Showing the song's values is not a change of them: no redraw.
    for (int i = 1; i <= kTrackBoxes; ++i) {
        const QSignalBlocker blocker(box(i));
        box(i)->setCheckState(stateOf(std::as_const(m_song).TrackVisibility(i)));
    }
}

void TracksDialog::store()
{
    for (int i = 1; i <= std::min(kTrackBoxes, m_song.trackVisibilityCount()); ++i)
        m_song.TrackVisibility(i) = visibilityOf(box(i)->checkState());
}

} // namespace tw::ui
