#pragma once
// Fonts and caption fitting. The window is laid out in twips (15 twips = 1 pixel at 96 dpi);
// the fonts it was drawn with (Tahoma, MS Sans Serif, Arial) are usually missing on Linux and
// the installed substitutes are wider, so a caption that would be cut shrinks its font a little
// instead. Labels are transparent, so a label shorter than its font's line simply grows down.

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace app {

// A rectangle given in twips, in pixels.
QRect fromTwips(int left, int top, int width, int height);

enum class FontFace { Tahoma, MsSansSerif, Arial };
// The face with installed look-alikes after it, at `points` (bold when asked).
QFont substituteFont(FontFace face, double points, bool bold);

// The caption of a push button, check box, option button or label ("" for others), and the
// rectangle it is drawn in (the control's coordinates).
QString captionOf(const QWidget* control);
QRect captionArea(const QWidget* control);
// Whether the caption is drawn whole with the control's font (wrapping where the control wraps;
// a wrapping check box on two lines at most).
bool captionFits(const QWidget* control);
// Makes the caption fit, as said above; the smallest font tried is 6 pt.
void fitCaption(QWidget* control);
// The same for a label that will later show `longest`: fitted to that text, then given back
// its own.
void fitLabelFor(QLabel* label, const QString& longest);

}  // namespace app
