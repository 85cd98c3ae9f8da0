#pragma once

#include "library/Track.h"

#include <QWidget>

#include <array>
#include <memory>

class MonoButton;
class Store;
class TextLine;
class QSpacerItem;

// The right-hand panel for one selected track: a top bar with the file name,
// play/stop and the reveal button, and under it, centred in the space left,
// the form for the track's state: the scanning wheel while it waits or is
// analysed, "CAN'T READ" when it failed, the result view once done. The form
// follows the track's state; the play button follows the store's preview.
// Another track is shown in place (setTrack): the texts change, the
// controls stay, and with them the keyboard focus and what screen readers
// know of them.
class Detail : public QWidget {
    Q_OBJECT
public:
    enum class Form {
        scanning,
        failed,
        result,
    };
    static Form formFor(Track::State state);

    static constexpr int topBarHeight = 44;
    static constexpr int wheelSize = 300;
    static constexpr int minimumGap = 16;

    Detail(std::shared_ptr<Track> track, Store& store, QWidget* parent = nullptr);

    void setTrack(std::shared_ptr<Track> track);
    const Track& track() const { return *m_track; }
    Form form() const { return m_form; }
    QWidget* formView() const { return m_formView; }
    TextLine* fileName() const { return m_fileName; }
    MonoButton* playButton() const { return m_play; }
    MonoButton* revealButton() const { return m_reveal; }

    // The result at full size needs about 570 points of height, more than
    // the smallest window leaves; its key display then shrinks so that the
    // gaps keep their sizes (and on a screen shorter than the smallest
    // window, the gaps with it), and the panel never holds the window taller.
    QSize minimumSizeHint() const override { return {0, 0}; }

signals:
    // The form holding the keyboard focus is about to be replaced by one
    // without the same control (the result by the scanning wheel).
    void formFocusLost();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeTopBar();
    void showTrack();
    void showForm();
    void showPlaying();
    // The height between the two smallest gaps goes to the form.
    void fitForm();

    std::shared_ptr<Track> m_track;
    Store& m_store;
    TextLine* m_fileName = nullptr;
    MonoButton* m_play = nullptr;
    MonoButton* m_reveal = nullptr;
    QWidget* m_formView = nullptr;
    Form m_form = Form::scanning;
    // Above and below the form: 16 points, fewer on a very short screen.
    std::array<QSpacerItem*, 2> m_gaps{};
};
