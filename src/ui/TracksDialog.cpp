// The Tracks dialog. Its boxes edit the song's TrackVisibility directly, so the page
// behind the dialog can be redrawn at once when one changes.
#include "ui/TracksDialog.h"

#include "lyrics/SongText.h"
#include "model/TrackInfo.h"
#include "textcodec/SongConverters.h"
#include "ui/ElidedLabel.h"
#include "ui/FileCommands.h"
#include "ui/PageView.h"
#include "ui/SingAlong.h"
#include "ui/Twips.h"
#include "ui/UiTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace tw::ui {

namespace {

// A grey box (no such track) stays grey whatever the user does, and a click never makes
// a box grey: only the program sets the third state.
class TrackBox final : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt calls this on a click. A tristate box would by default pass through grey as well;
    // setCheckState() does not come through here, so the program can still set that state.
    void nextCheckState() override
    {
        if (checkState() == Qt::PartiallyChecked)
            return;
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

// The form's place and its least size, in twips.
constexpr QPoint kFormPlace(2880, 3360);
constexpr QSize kFormSize(10500, 3975);
// The name column's most, in pixels: room for a long name's start.
constexpr int kNameWidth = 180;

QPushButton* makeButton(QWidget* parent, const char* name, std::string_view caption)
{
    auto* button = new QPushButton(qs(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Channels 1 and 10 give "1, 10"; a track without channels gives an empty text.
QString channelsText(const TrackInfo& info)
{
    QStringList channels;
    for (int channel : info.Channels)
        channels << QString::number(channel);
    return channels.join(QStringLiteral(", "));
}

} // namespace

// Lays out what stays for the dialog's life: the guess line over the scrolling list, and the
// buttons beside them. The rows inside the list are thrown away and made again by buildRows(), so
// pointers to their boxes last only until its next call.
TracksDialog::TracksDialog(Song& song, PageView& page, QWidget* parent)
    : ModalForm("Form2", qs(kTracksCaption), QRect(kFormPlace, kFormSize), parent), m_song(song), m_page(page)
{
    auto* outer = new QHBoxLayout(this);
    auto* list = new QVBoxLayout;
    m_guess = new QLabel(this);
    m_guess->setObjectName(QStringLiteral("MelodyReason"));
    list->addWidget(m_guess);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("TrackList"));
    m_scroll->setWidgetResizable(true);
    m_rows = new QWidget(m_scroll);
    m_grid = new QGridLayout(m_rows);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_scroll->setWidget(m_rows);
    list->addWidget(m_scroll, 1);
    outer->addLayout(list, 1);

    auto* buttons = new QVBoxLayout;
    auto* selectAllButton = makeButton(this, "Command1", kSelectAll);
    auto* deselectAllButton = makeButton(this, "Command2", kDeselectAll);
    auto* okButton = makeButton(this, "Command3", kOk);
    okButton->setDefault(true);
    buttons->addWidget(selectAllButton);
    buttons->addWidget(deselectAllButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    outer->addLayout(buttons);

    // Must exist before buildRows() runs, which adds the melody buttons to it. Their ids are the
    // track numbers, with 0 for no melody.
    m_melody = new QButtonGroup(this);
    // idClicked comes from a click, not from setChecked(), so buildRows() can check the current
    // melody without this code taking it for the user's choice.
    connect(m_melody, &QButtonGroup::idClicked, this, [this](int track) {
        // A click on the melody already chosen changes nothing, so a guessed melody keeps its
        // reason and the guess line stays.
        if (m_song.MelodyTrack == track)
            return;
        m_song.MelodyTrack = track;
        m_song.MelodyGuessReason = MelodyReason::None; // the user's choice, not a guess
        showGuess();
        if (m_melodyChanged)
            m_melodyChanged();
    });
    connect(selectAllButton, &QPushButton::clicked, this, &TracksDialog::selectAll);
    connect(deselectAllButton, &QPushButton::clicked, this, &TracksDialog::deselectAll);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    buildRows();
}

// Tracks count from 1 and the vector from 0: track 3 is m_boxes[2]. A number outside the rows
// gives null.
QCheckBox* TracksDialog::box(int track) const
{
    return track >= 1 && track <= boxCount() ? m_boxes[static_cast<std::size_t>(track - 1)] : nullptr;
}

// Null for every track as long as no SingAlong is set, since buildRows() makes the sound and solo
// boxes only with one.
QCheckBox* TracksDialog::soundBox(int track) const
{
    return track >= 1 && track <= static_cast<int>(m_soundBoxes.size()) ? m_soundBoxes[static_cast<std::size_t>(track - 1)]
                                                                        : nullptr;
}

QCheckBox* TracksDialog::soloBox(int track) const
{
    return track >= 1 && track <= static_cast<int>(m_soloBoxes.size()) ? m_soloBoxes[static_cast<std::size_t>(track - 1)]
                                                                       : nullptr;
}

void TracksDialog::setSingAlong(SingAlong* singAlong)
{
    m_singAlong = singAlong;
    if (m_singAlong)
        connect(m_singAlong, &SingAlong::mixChanged, this, [this] {
            // A new song clears the mix: the boxes follow, without a change of their own.
            for (int i = 1; i <= static_cast<int>(m_soundBoxes.size()); ++i) {
                // Unblocked, setChecked() would emit toggled and call setMuted() or setSoloed()
                // from within the mix's own notice.
                const QSignalBlocker soundBlock(soundBox(i));
                const QSignalBlocker soloBlock(soloBox(i));
                soundBox(i)->setChecked(!m_singAlong->mix().muted.contains(i));
                soloBox(i)->setChecked(m_singAlong->mix().soloed.contains(i));
            }
        });
    // The number of columns depends on whether there is a mix, so the rows are made anew.
    buildRows();
}

// Unlike the other lookups this one does not shift the index: entry 0 is the "None" button, so
// track 3 is entry 3.
QRadioButton* TracksDialog::melodyChoice(int track) const
{
    return track >= 0 && track < static_cast<int>(m_melodyChoices.size()) ? m_melodyChoices[static_cast<std::size_t>(track)]
                                                                           : nullptr;
}

// Empties the grid and fills it from the song and, when there is one, the mix. It reads both but
// changes neither, so it may run whenever the rows are out of date.
void TracksDialog::buildRows()
{
    // takeAt() only unhooks an item; widget and item are deleted by hand. A deleted radio button
    // leaves m_melody by itself, which frees its id for the new row.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These vectors still point at the widgets just deleted, so they are cleared before anything
    // looks a box up.
    m_boxes.clear();
    m_melodyChoices.clear();

    const std::vector<TrackInfo> infos = describeTracks(m_song);
    const int rows = static_cast<int>(infos.size());
    m_soundBoxes.clear();
    m_soloBoxes.clear();
    // With the mix, Sound and Solo come beside the shown box and the other columns move over.
    const int mixColumns = m_singAlong ? 2 : 0;
    static constexpr std::array withMix{kTrackColumn, kSoundColumn, kSoloColumn, kNameColumn, kChannelsColumn,
        kInstrumentColumn, kNotesColumn, kRangeColumn, kMelodyColumn};
    static constexpr std::array withoutMix{kTrackColumn, kNameColumn, kChannelsColumn, kInstrumentColumn, kNotesColumn,
        kRangeColumn, kMelodyColumn};
    using Headers = std::span<const std::string_view>;
    const Headers headers = m_singAlong ? Headers(withMix) : Headers(withoutMix);
    for (std::size_t c = 0; c < headers.size(); ++c) {
        auto* header = new QLabel(QStringLiteral("<b>%1</b>").arg(qs(headers[c]).toHtmlEscaped()), m_rows);
        m_grid->addWidget(header, 0, static_cast<int>(c));
    }
    // The last column: index 6 of 7 headers without the mix, 8 of 9 with it.
    const int melodyColumn = 6 + mixColumns;
    auto* none = new QRadioButton(qs(kNoMelody), m_rows);
    none->setObjectName(arrayElementName("Melody", 0));
    m_melody->addButton(none, 0);
    m_melodyChoices.push_back(none);
    m_grid->addWidget(none, 1, melodyColumn);

    for (int i = 1; i <= rows; ++i) {
        // Row 0 holds the headers and row 1 "None", so track 1 stands in row 2.
        const int row = i + 1;
        auto* box = new TrackBox(trackBoxCaption(i), m_rows);
        box->setObjectName(arrayElementName("Check1", i));
        box->setTristate(true);
        // Set before stateChanged is connected; otherwise filling the box would run boxChanged(),
        // which writes to the song and redraws the page.
        box->setCheckState(stateOf(std::as_const(m_song).TrackVisibility(i)));
        connect(box, &QCheckBox::stateChanged, this, [this, i] { boxChanged(i); });
        m_boxes.push_back(box);
        m_grid->addWidget(box, row, 0);
        if (m_singAlong) {
            auto* sound = new QCheckBox(m_rows);
            sound->setObjectName(arrayElementName("Sound", i));
            // The box has no caption of its own, so a screen reader gets the column and the track
            // from here.
            sound->setAccessibleName(qs(kSoundColumn) + QLatin1Char(' ') + trackBoxCaption(i));
            // A checked box means the track sounds, while the mix keeps the muted ones, hence the
            // negation here and in the handler below.
            sound->setChecked(!m_singAlong->mix().muted.contains(i));
            connect(sound, &QCheckBox::toggled, this, [this, i](bool on) { m_singAlong->setMuted(i, !on); });
            auto* solo = new QCheckBox(m_rows);
            solo->setObjectName(arrayElementName("Solo", i));
            solo->setAccessibleName(qs(kSoloColumn) + QLatin1Char(' ') + trackBoxCaption(i));
            solo->setChecked(m_singAlong->mix().soloed.contains(i));
            connect(solo, &QCheckBox::toggled, this, [this, i](bool on) { m_singAlong->setSoloed(i, on); });
            m_soundBoxes.push_back(sound);
            m_soloBoxes.push_back(solo);
            m_grid->addWidget(sound, row, 1, Qt::AlignHCenter);
            m_grid->addWidget(solo, row, 2, Qt::AlignHCenter);
        }
        if (i > static_cast<int>(infos.size()))
            continue;
        const TrackInfo& info = infos[static_cast<std::size_t>(i - 1)];
        // A long name is cut short, so that the melody column stays in view.
        auto* name = new ElidedLabel(m_rows);
        // The name is bytes in the song's encoding, so it is decoded with that encoding at each
        // rebuild.
        name->setFullText(QString::fromStdString(textcodec::songDecoder(m_song.Encoding)(info.Name)));
        name->setMaximumWidth(kNameWidth);
        m_grid->addWidget(name, row, 1 + mixColumns);
        const QString cells[] = {channelsText(info), QString::fromStdString(info.Instrument),
            QString::number(info.NoteCount), QString::fromStdString(rangeText(info))};
        // The four cells fill columns 2 to 5, or 4 to 7 with the mix, between the name and the
        // melody button.
        for (int c = 0; c < 4; ++c)
            m_grid->addWidget(new QLabel(cells[c], m_rows), row, c + 2 + mixColumns);
        auto* melody = new QRadioButton(m_rows);
        melody->setObjectName(arrayElementName("Melody", i));
        melody->setAccessibleName(qs(kMelodyColumn) + QLatin1Char(' ') + trackBoxCaption(i));
        // Only a track that has notes and is not drums can be picked as the melody.
        melody->setEnabled(!info.isDrums() && info.NoteCount > 0);
        m_melody->addButton(melody, i);
        m_melodyChoices.push_back(melody);
        m_grid->addWidget(melody, row, melodyColumn);
    }
    // A melody number without a button in the group falls back to "None" on screen; the song's
    // value is left alone.
    if (QAbstractButton* chosen = m_melody->button(m_song.MelodyTrack))
        chosen->setChecked(true);
    else
        none->setChecked(true);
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

// The counterpart of visibilityOf(). A value that is neither hidden nor absent shows as checked,
// and would be stored as kTrackShown.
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
        // Grey boxes stand for absent tracks and are left out. The song is written through
        // boxChanged(), and a box already in the wanted state emits nothing, so it causes no
        // redraw.
        if (box->checkState() != Qt::PartiallyChecked)
            box->setCheckState(stateOf(visibility));
    }
}

void TracksDialog::boxChanged(int track)
{
    // The song may keep fewer visibility entries than there are rows; a box beyond them writes
    // nothing.
    if (track <= m_song.trackVisibilityCount())
        m_song.TrackVisibility(track) = visibilityOf(box(track)->checkState());
    m_page.redrawForTracks();
}

void TracksDialog::load()
{
    // Showing the song's values is not a change of them: no redraw (the boxes are new).
    buildRows();
    showGuess();
    // Comes last, because it measures the new rows and the guess line, shown or hidden.
    fitRows();
}

void TracksDialog::showGuess()
{
    const QString line = melodyGuessLine(m_song);
    m_guess->setText(line);
    // A hidden label takes no room in the layout, so without a guess the list moves up.
    m_guess->setVisible(!line.isEmpty());
}

// Fixes the dialog's size so that up to kTrackBoxes tracks show without scrolling; further ones
// are reached by the scroll bar. The height is added up row by row, as the grid's own hint would
// count every track.
void TracksDialog::fitRows()
{
    m_grid->activate();
    const int shown = std::min(boxCount(), kTrackBoxes);
    // The headers, "None" and the shown rows, each as tall as its tallest cell.
    int rowsHeight = 0;
    // Two rows more than the tracks, for the headers and "None": with 5 tracks, rows 0 to 6 are
    // measured.
    for (int row = 0; row < std::min(m_grid->rowCount(), shown + 2); ++row) {
        int tallest = 0;
        for (int column = 0; column < m_grid->columnCount(); ++column)
            if (const QLayoutItem* item = m_grid->itemAtPosition(row, column))
                tallest = std::max(tallest, item->sizeHint().height());
        // Spacing goes before each row but the first: three rows of 20 pixels with a spacing of 6
        // make 20 + 26 + 26 = 72.
        rowsHeight += tallest + (row > 0 ? m_grid->verticalSpacing() : 0);
    }
    const QMargins margins = m_grid->contentsMargins();
    const QSize rows(m_grid->sizeHint().width(), rowsHeight + margins.top() + margins.bottom());
    const int frame = 2 * m_scroll->frameWidth();
    // Room for the vertical scroll bar is always kept, so that it does not cover the melody column
    // when it appears.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    // What is around the list: the buttons, the guess line and the margins.
    layout()->activate();
    // The whole dialog's hint less the list's own leaves the surroundings, to which the measured
    // rows are added below.
    const QSize around = layout()->sizeHint() - m_scroll->sizeHint();
    QSize wanted(around.width() + rows.width() + frame + scrollBar, around.height() + rows.height() + frame);
    wanted = wanted.expandedTo(twipsSize(kFormSize.width(), kFormSize.height()));
    // The screen's limit is applied after the least size and so wins over it on a small screen.
    if (const QScreen* screen = this->screen())
        wanted = wanted.boundedTo(screen->availableGeometry().size());
    setFixedSize(wanted);
}

void TracksDialog::showEvent(QShowEvent* event)
{
    ModalForm::showEvent(event);
    // Laid out by now: the chosen melody's row is scrolled into view.
    if (QAbstractButton* chosen = m_melody->checkedButton()) {
        // ensureWidgetVisible() goes by the button's position, which is settled only once the
        // rows' layout has been carried out.
        m_rows->layout()->activate();
        m_scroll->ensureWidgetVisible(chosen);
    }
}

// Writes every box's state to the song in one go, without a redraw. The smaller of the two counts
// bounds the loop, so neither the boxes nor the song's entries are overrun.
void TracksDialog::store()
{
    for (int i = 1; i <= std::min(boxCount(), m_song.trackVisibilityCount()); ++i)
        m_song.TrackVisibility(i) = visibilityOf(box(i)->checkState());
}

} // namespace tw::ui
