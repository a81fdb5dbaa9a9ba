// What the score drawing needs of a surface: print text at a position in twips, draw a
// line, measure text, clear, a foreground colour and a font. The window paints an image
// through it; the tests record each call.
#pragma once

#include <string>

namespace tw {

// Colours numbered as in the 16-colour CGA palette. The melody's notes are light blue on a
// page otherwise drawn in black, so that the notes a syllable belongs under stand out.
enum ScoreColour : int { kBlack = 0, kLightBlue = 9, kLightGreen = 10, kLightRed = 12, kBrightWhite = 15 };

// "MusicalSymbols" 24 point, "Arial" 14 point, and "Arial" 9 point for bar numbers.
enum class CanvasFont { Music, Lyric, BarNumber };

// The two staves of a grand staff.
enum class Staff { Treble, Bass };

class Canvas {
public:
    virtual ~Canvas() = default;
    // Paints the view white and moves the print position to (0, 0).
    virtual void clear() = 0;
    virtual void setForeColor(int colour) = 0;
    virtual int foreColor() const = 0;
    virtual void setFont(CanvasFont font) = 0;
    virtual CanvasFont font() const = 0;
    // Prints text with its cell's top-left corner at (x, y) twips, glyph ink only. Music
    // text uses the music font's characters ("=", "&", "?", "x", "e", "q", "h", "w", ".", "#").
    virtual void print(int x, int y, const std::string& text) = 0;
    // A staff's lines or its clef: the music font sits the bass staff's a little higher
    // than the treble's, which a canvas that draws the glyphs must be told. Any other
    // canvas prints them as it prints text.
    virtual void printStaff(int x, int y, const std::string& text, Staff /*staff*/) { print(x, y, text); }
    // Prints as print does, but nothing of it above y `top`: a row's high notes stay out of
    // the lyrics of the row above, as the first row's stay out above the view. A canvas
    // that draws nothing prints them whole.
    virtual void printBelow(int x, int y, const std::string& text, int /*top*/) { print(x, y, text); }
    // A straight line one pixel wide from (x1, y1) to (x2, y2) twips, in the foreground colour.
    virtual void line(int x1, int y1, int x2, int y2) = 0;
    // Width in twips of text in the current font.
    virtual int textWidth(const std::string& text) const = 0;
};

} // namespace tw
