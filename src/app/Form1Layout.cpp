// The window's controls: kinds, captions, geometry in twips, fonts, colours and tab order.

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <type_traits>

#include "app/CaptionFit.h"
#include "app/Form1.h"
#include "app/WrappingCheckBox.h"

namespace app {

namespace {

// Builds the window's controls and sets the order that Tab moves focus through them.
// createControls makes each control through place, which names it and sizes it from a rectangle in
// twips; button and readOnlyBox add settings on top of place. After every control exists, the
// labels are aligned to their top edge and switched to plain text. The processed label is then
// widened, and each caption is shrunk where needed to fit its box. setTabOrder links the controls
// into a focus chain, so it needs createControls to have run first.
const QColor kBarBlue(0, 0, 192);

template <typename Control>
Control* place(QWidget* parent, const char* name, const QString& caption, QRect twips) {
    Control* control = nullptr;
    // Controls with a (caption, parent) constructor, such as a label or check box, get the
    // caption; a QFrame or a plain QWidget gets only the parent.
    if constexpr (std::is_constructible_v<Control, QString, QWidget*>) {
        control = new Control(caption, parent);
    } else {
        control = new Control(parent);
    }
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(fromTwips(twips.x(), twips.y(), twips.width(), twips.height()));
    return control;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect twips) {
    auto control = place<QPushButton>(parent, name, caption, twips);
    // Both flags off, so no button is marked as the default one that Enter would press.
    control->setAutoDefault(false);
    control->setDefault(false);
    return control;
}

QLineEdit* readOnlyBox(QWidget* parent, const char* name, QRect twips) {
    auto box = place<QLineEdit>(parent, name, QString(), twips);
    // Read-only: the boxes show paths but cannot be typed into.
    box->setReadOnly(true);
    return box;
}

void setColour(QWidget* control, QPalette::ColorRole role, const QColor& colour) {
    // The control's own palette is copied and only one role changes, so every other colour stays
    // as it was.
    QPalette palette = control->palette();
    palette.setColor(role, colour);
    control->setPalette(palette);
}

}  // namespace

void Form1::createControls() {
    const QFont optionFont = substituteFont(FontFace::Tahoma, 9, true);

    m_optW = place<QRadioButton>(this, "optW", QStringLiteral("Слово"), {225, 615, 1170, 405});
    m_optS =
        place<QRadioButton>(this, "optS", QStringLiteral("Предложение"), {1635, 660, 1920, 330});
    m_optP = place<QRadioButton>(this, "optP", QStringLiteral("Абзац"), {3765, 645, 990, 375});
    for (QRadioButton* option : {m_optW, m_optS, m_optP}) option->setFont(optionFont);
    // Word is the unit selected when the window opens.
    m_optW->setChecked(true);

    m_chkTbl =
        place<QCheckBox>(this, "chkTbl", QStringLiteral("без таблиц"), {5235, 1605, 1470, 330});
    m_chkNum =
        place<QCheckBox>(this, "chkNum", QStringLiteral("без чисел"), {5235, 1965, 1575, 300});

    m_pctProgress = place<QFrame>(this, "pctProgress", QString(), {105, 4140, 6705, 210});
    m_pctProgress->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pctProgress->setLineWidth(1);
    // The bar lives in the frame's inside, so it never paints over the border.
    auto inside = new QWidget(m_pctProgress);
    inside->setObjectName(QStringLiteral("pctProgressInside"));
    // The inside takes the frame's contents rectangle, which leaves out the one-pixel sunken
    // border.
    inside->setGeometry(m_pctProgress->contentsRect());
    // The bar starts at x = -15 with width 15, so it lies wholly left of the inside and cannot be
    // seen, matching barWidth's 15 before the first run. Its top at -30 and height of 315 overrun
    // the 210-twip frame, and the inside clips it, so the bar fills the whole height.
    m_lblProgress = place<QLabel>(inside, "lblProgress", QString(), {-15, -30, 15, 315});
    m_lblProgress->setAutoFillBackground(true);
    setColour(m_lblProgress, QPalette::Window, kBarBlue);

    m_cmdStart = button(this, "cmdStart", QStringLiteral("Старт"), {5265, 630, 1530, 420});
    m_cmdStart->setFont(substituteFont(FontFace::MsSansSerif, 8.25, true));
    m_cmdCancel = button(this, "cmdCancel", QStringLiteral("Отмена"), {5265, 3180, 1545, 435});
    m_lblTimer =
        place<QLabel>(this, "lblTimer", QStringLiteral("Прошло: "), {5550, 3900, 1260, 240});
    m_cmdClear =
        button(this, "cmdClear", QStringLiteral("Очистить источники"), {105, 3165, 1875, 375});
    m_chkExc =
        place<QCheckBox>(this, "chkExc", QStringLiteral("без исключений"), {5235, 1230, 1590, 345});

    m_txtExc = readOnlyBox(this, "txtExc", {1590, 135, 4770, 285});
    // The exceptions box gets the button colour as its background.
    setColour(m_txtExc, QPalette::Base, m_txtExc->palette().color(QPalette::Button));
    m_label3 =
        place<QLabel>(this, "Label3", QStringLiteral("Файл исключений:"), {105, 180, 1515, 270});
    m_cmdExc = button(this, "cmdExc", QStringLiteral("..."), {6390, 105, 390, 330});
    m_label4 = place<QLabel>(this, "Label4", QStringLiteral("Источники:"), {165, 1095, 1245, 195});
    m_lblProcessing = place<QLabel>(this, "lblProcessing", QStringLiteral("Обработано 0"),
                                    {3420, 3900, 1905, 225});
    m_lblFileName =
        place<QLabel>(this, "lblFileName", QStringLiteral("Файл: "), {2100, 3285, 3120, 480});
    m_lblFileName->setWordWrap(true);
    setColour(m_lblFileName, QPalette::WindowText, kBarBlue);

    // The row tops are 367 twips apart (1305, 1672, …), except the last gap of 369. Each "..."
    // button starts 15 twips above its box, for example 1290 against 1305.
    static constexpr std::array<int, kSourceRows> kRowTop{1305, 1672, 2039, 2406, 2775};
    static constexpr std::array<int, kSourceRows> kButtonTop{1290, 1657, 2024, 2391, 2760};
    static constexpr std::array<const char*, kSourceRows> kBoxNames{
        "txtSource0", "txtSource1", "txtSource2", "txtSource3", "txtSource4"};
    static constexpr std::array<const char*, kSourceRows> kButtonNames{
        "cmdSource0", "cmdSource1", "cmdSource2", "cmdSource3", "cmdSource4"};
    for (int row = 0; row < kSourceRows; ++row) {
        m_txtSource[row] = readOnlyBox(this, kBoxNames[row], {120, kRowTop[row], 4380, 300});
        m_cmdSource[row] = button(this, kButtonNames[row], QStringLiteral("..."),
                                  {4515, kButtonTop[row], 390, 330});
    }

    // At 645 twips high, this is the only check box tall enough for its caption to wrap onto a
    // second line.
    m_chkNoResult = place<WrappingCheckBox>(
        this, "chkNoResult", QStringLiteral("не показывать результат"), {5235, 2505, 1575, 645});
    m_lblProc = place<QLabel>(this, "lblProc", QStringLiteral(" 0 (0)"), {120, 3900, 1560, 195});
    m_lblProc->setAlignment(Qt::AlignRight);
    m_lblProc->setFont(substituteFont(FontFace::Arial, 8.25, false));
    m_lblType = place<QLabel>(this, "lblType", QString(), {1710, 3915, 1065, 180});
    m_chkReg =
        place<QCheckBox>(this, "chkReg", QStringLiteral("без региста"), {5235, 2310, 1575, 300});
    // The case option is on from the start.
    m_chkReg->setChecked(true);
    // Its box reaches a few pixels into the next one's; keep its own caption clickable.
    m_chkReg->raise();

    // Beyond the specified controls: the extras' button under "Очистить источники", and their
    // line in the free strip right of "Источники:". With no extras on the line is empty.
    m_cmdExtras =
        button(this, "cmdExtras", QStringLiteral("Дополнительно..."), {105, 3570, 1875, 315});
    m_lblExtras = place<QLabel>(this, "lblExtras", QString(), {1500, 1095, 3000, 195});
    m_lblExtras->setFont(substituteFont(FontFace::Arial, 8.25, false));
    setColour(m_lblExtras, QPalette::WindowText, kBarBlue);

    // Labels write from their top edge, so captions of one row line up whatever their heights.
    // They show document names, which may look like markup: always plain text.
    for (QLabel* label : findChildren<QLabel*>()) {
        // The horizontal alignment is kept, so lblProc stays right-aligned; only the vertical part
        // is changed to top.
        label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
    }
    // Nothing is drawn between the processed label and the timer: the label may use that gap
    // before its font has to shrink for "Обработано 5 из 5 файлов".
    m_lblProcessing->resize(fromTwips(0, 0, 5550 - 3420, 225).size());
    // This runs after the resize above, so the processed label's caption is fitted to its widened
    // box and not to the 1905 twips it was placed with.
    for (QWidget* control : findChildren<QWidget*>()) fitCaption(control);
    // The run's longest texts (a few thousand items, a few hours) show whole too.
    fitLabelFor(m_lblProcessing, QStringLiteral("Обработано 5 из 5 файлов"));
    fitLabelFor(m_lblProc, QStringLiteral("123 456 (12 345)"));
    fitLabelFor(m_lblTimer, QStringLiteral("Прошло 99999 c"));
    fitLabelFor(m_lblFileName, QStringLiteral("Запись словаря в файл результата..."));
    fitLabelFor(m_lblType, QStringLiteral("предложений"));
}

void Form1::setTabOrder() {
    QWidget* const order[] = {m_optW,         m_optS,         m_optP,         m_chkTbl,
                              m_chkNum,       m_cmdStart,     m_cmdCancel,    m_cmdClear,
                              m_chkExc,       m_txtExc,       m_cmdExc,       m_txtSource[4],
                              m_cmdSource[4], m_txtSource[3], m_cmdSource[3], m_txtSource[2],
                              m_cmdSource[2], m_txtSource[1], m_cmdSource[1], m_cmdSource[0],
                              m_txtSource[0], m_chkNoResult,  m_chkReg,       m_cmdExtras};
    // Each entry is linked to the next, so the 24 entries make 23 links and focus moves in the
    // array's order.
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace app
