// The recording canvas: one line per drawing call.
#include "RecordingCanvas.h"

namespace tw::test {

namespace {
// Records drawing calls as text lines in call order instead of painting. Colour and font are kept
// as state, and print repeats both in its own line, so a print can be checked without the calls
// before it. Clearing the canvas adds a line too; it neither empties the record nor resets that
// state.
const char* fontName(CanvasFont font)
{
    switch (font) {
    case CanvasFont::Music:
        return "music";
    case CanvasFont::Lyric:
        return "lyric";
    case CanvasFont::BarNumber:
        break;
    }
    return "bar";
}
} // namespace

void RecordingCanvas::clear()
{
    m_lines.push_back("clear");
}

void RecordingCanvas::setForeColor(int colour)
{
    m_colour = colour;
    m_lines.push_back("color " + std::to_string(colour));
}

void RecordingCanvas::setFont(CanvasFont font)
{
    m_font = font;
    m_lines.push_back(std::string("font ") + fontName(font));
}

void RecordingCanvas::print(int x, int y, const std::string& text)
{
    m_lines.push_back("print " + std::to_string(x) + " " + std::to_string(y) + " \"" + text + "\" c" +
        std::to_string(m_colour) + " " + fontName(m_font));
}

void RecordingCanvas::line(int x1, int y1, int x2, int y2)
{
    m_lines.push_back("line " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
        std::to_string(y2) + " c" + std::to_string(m_colour));
}

// A function given to setWidths takes precedence. Otherwise the width is bytes times a fixed size:
// "abc" in the lyric font at 100 gives 300. The bar number font uses the lyric size.
int RecordingCanvas::textWidth(const std::string& text) const
{
    if (m_width)
        return m_width(text, m_font);
    const int perChar = m_font == CanvasFont::Music ? m_musicCharWidth : m_lyricCharWidth;
    return static_cast<int>(text.size()) * perChar;
}

std::vector<std::string> RecordingCanvas::prints() const
{
    return printsWith("");
}

std::vector<std::string> RecordingCanvas::printsWith(const std::string& part) const
{
    std::vector<std::string> found;
    // An empty part is found in every string, which is how prints() gets all print lines.
    for (const std::string& line : m_lines)
        if (line.rfind("print ", 0) == 0 && line.find(part) != std::string::npos)
            found.push_back(line);
    return found;
}

} // namespace tw::test
