// A canvas that writes each drawing call as one readable line, so that a test can compare
// what was drawn with a short list such as `print 600 1100 " q" c0 music`.
#pragma once

#include "score/Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace tw::test {

class RecordingCanvas : public Canvas {
public:
    // Every character measures `musicCharWidth` twips in the music font and
    // `lyricCharWidth` in the lyric font, so widths are easy to reckon in a test.
    explicit RecordingCanvas(int musicCharWidth = 400, int lyricCharWidth = 100)
        : m_musicCharWidth(musicCharWidth), m_lyricCharWidth(lyricCharWidth) {}

    // Lines: "clear", "color 12", "font lyric", "font music", "font bar",
    // "print X Y \"TEXT\" cCOLOUR FONT" and "line X1 Y1 X2 Y2 cCOLOUR".
    void clear() override;
    void setForeColor(int colour) override;
    int foreColor() const override { return m_colour; }
    void setFont(CanvasFont font) override;
    CanvasFont font() const override { return m_font; }
    void print(int x, int y, const std::string& text) override;
    void line(int x1, int y1, int x2, int y2) override;
    int textWidth(const std::string& text) const override;

    // Measures with `width` instead, for widths that do not grow by whole twips per character.
    void setWidths(std::function<int(const std::string& text, CanvasFont font)> width) { m_width = std::move(width); }

    const std::vector<std::string>& lines() const { return m_lines; }
    // Only the print lines, the form most tests compare.
    std::vector<std::string> prints() const;
    // Prints whose line contains `part` (for example " q\"" or "3500").
    std::vector<std::string> printsWith(const std::string& part) const;
    void forget() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    int m_colour = kBlack;
    CanvasFont m_font = CanvasFont::Music;
    int m_musicCharWidth;
    int m_lyricCharWidth;
    std::function<int(const std::string&, CanvasFont)> m_width;
};

} // namespace tw::test
