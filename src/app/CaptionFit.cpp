/*
 * Shrinks a control's font in quarter-point steps, down to 6 pt, until its caption fits the
 * rectangle it is drawn in. captionArea finds that rectangle for each kind of control, and
 * captionSize measures the caption either as one line or wrapped to the area's width. captionFits
 * checks the width first and then the height, and a WrappingCheckBox may take two lines at most. A
 * label is first grown downward by the height its caption lacks, and again after each shrink, so
 * its height is made to fit before its width is judged. fromTwips and substituteFont supply the
 * pixel geometry and the fallback fonts used when the window is built.
 */
#include "app/CaptionFit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "app/WrappingCheckBox.h"

namespace app {

namespace {

constexpr double kTwipsPerPixel = 15.0;
constexpr double kSmallestPoints = 6.0;
constexpr double kShrinkStep = 0.25;

// Rounds to the nearest pixel: 100 twips is 6.67 pixels and comes out as 7.
int pixels(int twips) { return qRound(twips / kTwipsPerPixel); }

// A label wraps only when word wrap is set on it, and a WrappingCheckBox always wraps; every other
// control draws its caption on one line.
bool wraps(const QWidget* control) {
    if (auto label = qobject_cast<const QLabel*>(control)) return label->wordWrap();
    return qobject_cast<const WrappingCheckBox*>(control) != nullptr;
}

// Fills in the state, text and icon the style needs, so the contents rectangle it returns matches
// the one the control paints with.
QStyleOptionButton buttonOption(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

// A wrapped caption is measured word-wrapped to the area's width, so its height grows with each
// line; a single word wider than the area still sticks out, and fitsWidth catches that.
QSize captionSize(const QWidget* control, const QRect& area) {
    const QFontMetrics metrics(control->font());
    const QString caption = captionOf(control);
    if (wraps(control)) {
        return metrics.boundingRect(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, caption)
            .size();
    }
    // An unwrapped caption takes its full advance and the height of one line.
    return {metrics.horizontalAdvance(caption), metrics.height()};
}

bool fitsWidth(const QWidget* control) {
    const QRect area = captionArea(control);
    return captionSize(control, area).width() <= area.width();
}

// A wrapping check box is drawn for two lines; a third would crowd the box above it.
int twoLinesHeight(const QWidget* control, const QRect& area) {
    // Two lines of the control's font, measured the same way, so the limit follows the font's
    // actual line spacing.
    return QFontMetrics(control->font())
        .boundingRect(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, QStringLiteral("x\nx"))
        .height();
}

bool fitsHeight(const QWidget* control) {
    const QRect area = captionArea(control);
    const int height = captionSize(control, area).height();
    // A wrapping check box whose caption needs three lines fails here even when its area would
    // have room for them.
    if (qobject_cast<const WrappingCheckBox*>(control) && height > twoLinesHeight(control, area)) {
        return false;
    }
    return height <= area.height();
}

void growLabelToCaption(QLabel* label) {
    const QRect area = captionArea(label);
    // Only ever grows: a label taller than its caption keeps its height, and its top edge stays
    // where it is.
    const int missing = captionSize(label, area).height() - area.height();
    if (missing > 0) label->resize(label->width(), label->height() + missing);
}

}  // namespace

QRect fromTwips(int left, int top, int width, int height) {
    return {pixels(left), pixels(top), pixels(width), pixels(height)};
}

QFont substituteFont(FontFace face, double points, bool bold) {
    // Each list puts the face the window was drawn with first and the installed look-alikes after
    // it, so Qt uses the first one it finds.
    static const QStringList kTahoma{"Tahoma", "Liberation Sans", "DejaVu Sans"};
    static const QStringList kMsSansSerif{"MS Sans Serif", "Liberation Sans", "DejaVu Sans"};
    static const QStringList kArial{"Arial", "Liberation Sans", "DejaVu Sans"};
    QFont font;
    switch (face) {
        case FontFace::Tahoma:
            font.setFamilies(kTahoma);
            break;
        case FontFace::MsSansSerif:
            font.setFamilies(kMsSansSerif);
            break;
        case FontFace::Arial:
            font.setFamilies(kArial);
            break;
    }
    // The style hint lets the font matcher fall back to some sans-serif face when none of the
    // listed families is installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QString captionOf(const QWidget* control) {
    // QAbstractButton covers push buttons, check boxes and option buttons alike.
    if (auto button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto label = qobject_cast<const QLabel*>(control)) return label->text();
    return {};
}

QRect captionArea(const QWidget* control) {
    // The WrappingCheckBox reports its own caption rectangle; the other buttons ask the style for
    // their contents rectangle.
    if (auto box = qobject_cast<const WrappingCheckBox*>(control)) return box->captionRect();
    const QStyle* style = control->style();
    if (auto box = qobject_cast<const QCheckBox*>(control)) {
        const QStyleOptionButton option = buttonOption(box);
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (auto radio = qobject_cast<const QRadioButton*>(control)) {
        const QStyleOptionButton option = buttonOption(radio);
        return style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    }
    if (auto button = qobject_cast<const QPushButton*>(control)) {
        const QStyleOptionButton option = buttonOption(button);
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    if (auto label = qobject_cast<const QLabel*>(control)) {
        const int margin = label->margin();
        // The label's contents rectangle with its margin taken off each side.
        return label->contentsRect().adjusted(margin, margin, -margin, -margin);
    }
    // For any other control the caption area is the whole widget.
    return control->rect();
}

// The height is checked only when the width fits.
bool captionFits(const QWidget* control) { return fitsWidth(control) && fitsHeight(control); }

void fitCaption(QWidget* control) {
    // A control with no caption keeps its font.
    if (captionOf(control).isEmpty()) return;
    auto label = qobject_cast<QLabel*>(control);
    if (label) growLabelToCaption(label);
    QFont font = control->font();
    // Shrinks by 0.25 pt while the next step stays at or above 6 pt. From 8.25 pt the sizes tried
    // are 8.0, 7.75 and so on down to 6.0, and a caption still too big at 6.0 is left as it is.
    // The font is set on the control only when a step is taken.
    while (!captionFits(control) && font.pointSizeF() - kShrinkStep >= kSmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - kShrinkStep);
        control->setFont(font);
        if (label) growLabelToCaption(label);
    }
}

// fitCaption never enlarges the font and growLabelToCaption never shrinks the label, so whatever
// the longest text needed still holds when the label's own text is fitted again.
void fitLabelFor(QLabel* label, const QString& longest) {
    const QString own = label->text();
    label->setText(longest);
    fitCaption(label);
    label->setText(own);
    fitCaption(label);
}

}  // namespace app
