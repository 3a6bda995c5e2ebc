#include "app/Form1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>

#include "app/CaptionFit.h"
#include "app/ExtrasDialog.h"
#include "app/ExtrasSettings.h"
#include "app/MessageBoxes.h"
#include "pipeline/ProgressBar.h"
#include "platform/FileDialogs.h"
#include "platform/FilePickers.h"
#include "platform/SettingsStore.h"
#include "word/Contract.h"

namespace app {

namespace {

constexpr int kTwipsPerPixel = 15;
const QSize kClientSize(6960 / kTwipsPerPixel, 4500 / kTwipsPerPixel);

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::unique_ptr<word::Application> startRealEngine() {
    return word::startApplication([](const std::string& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    });
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        icon.addFile(QStringLiteral(":/icons/wordsieve-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

void showAtCaretEnd(QLineEdit* box, const QString& path) {
    box->setText(path);
    box->end(false);
}

}  // namespace

Form1::Form1(platform::SettingsStore& settings, Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_settings(settings),
      m_dialogs(std::move(services.dialogs)),
      m_messages(std::move(services.messages)),
      m_startWord(std::move(services.startWord)) {
    if (!m_dialogs) m_dialogs = std::make_unique<platform::QtFileDialogs>(this);
    if (!m_messages) m_messages = std::make_unique<QtMessageBoxes>(this);
    if (!m_startWord) m_startWord = startRealEngine;

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Wordsieve"));
    setWindowIcon(programIcon());
    setFont(substituteFont(FontFace::MsSansSerif, 8.25, false));
    setFixedSize(kClientSize);

    createControls();
    setTabOrder();
    connectHandlers();

    m_txtExc->setText(m_settings.read(platform::settings_keys::kExcFile));
    loadExtras(m_settings, m_extras);
    showExtras();
}

Form1::~Form1() = default;

void Form1::connectHandlers() {
    for (QRadioButton* option : {m_optW, m_optS, m_optP}) {
        connect(option, &QRadioButton::toggled, this, &Form1::applyModeRule);
    }
    connect(m_cmdClear, &QPushButton::clicked, this, &Form1::clearSources);
    connect(m_cmdCancel, &QPushButton::clicked, this, &Form1::cancelClicked);
    connect(m_cmdStart, &QPushButton::clicked, this, &Form1::startClicked);
    connect(m_cmdExc, &QPushButton::clicked, this, &Form1::pickExceptions);
    connect(m_cmdExtras, &QPushButton::clicked, this, &Form1::editExtras);
    for (int row = 0; row < kSourceRows; ++row) {
        connect(m_cmdSource[row], &QPushButton::clicked, this, [this, row] { pickSource(row); });
    }
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed) return;
    m_placed = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    m_optW->setFocus(Qt::OtherFocusReason);
}

// Closing during a run would pull the controls from under it: the close asks the run to stop,
// like "Отмена", and the window closes once the run has ended.
void Form1::closeEvent(QCloseEvent* event) {
    if (!m_blnRunning) {
        event->accept();
        return;
    }
    m_blnStop = true;
    m_closeAfterRun = true;
    event->ignore();
}

void Form1::applyModeRule() {
    const bool words = m_optW->isChecked();
    m_chkNum->setEnabled(words);
    if (!words) m_chkNum->setChecked(false);
}

void Form1::clearSources() {
    for (QLineEdit* box : m_txtSource) box->clear();
}

void Form1::cancelClicked() {
    if (m_blnRunning) {
        m_blnStop = true;
        return;
    }
    close();
}

void Form1::editExtras() {
    ExtrasDialog dialog(m_extras, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const pipeline::RunOptions chosen = dialog.chosen(m_extras);
    if (sameExtras(chosen, m_extras)) return;
    m_extras = chosen;
    saveExtras(m_settings, m_extras);
    showExtras();
}

void Form1::showExtras() {
    // One line whatever is on: what does not fit is cut with "…", the tool tip shows it whole.
    const QString line = extrasLine(m_extras);
    m_lblExtras->setText(
        m_lblExtras->fontMetrics().elidedText(line, Qt::ElideRight, m_lblExtras->width()));
    m_lblExtras->setToolTip(line);
}

void Form1::startClicked() {
    pipeline::RunBuild(*this, m_startWord);  // every outcome has been shown to the user already
    if (m_closeAfterRun && !m_blnRunning) {
        m_closeAfterRun = false;
        close();
    }
}

void Form1::pickSource(int row) {
    QLineEdit* box = m_txtSource[row];
    showAtCaretEnd(box, platform::pickSourceFile(*m_dialogs, m_settings, box->text()));
}

void Form1::pickExceptions() {
    if (auto chosen = platform::pickExceptionsFile(*m_dialogs, m_settings, m_txtExc->text())) {
        showAtCaretEnd(m_txtExc, *chosen);
    }
}

std::vector<std::string> Form1::sourceBoxes() const {
    std::vector<std::string> paths;
    paths.reserve(kSourceRows);
    for (const QLineEdit* box : m_txtSource) paths.push_back(box->text().toStdString());
    return paths;
}

std::string Form1::exceptionsPath() const { return m_txtExc->text().toStdString(); }

pipeline::RunOptions Form1::options() const {
    pipeline::RunOptions options;
    options.mode = m_optW->isChecked()   ? pipeline::BuildMode::Words
                   : m_optS->isChecked() ? pipeline::BuildMode::Sentences
                                         : pipeline::BuildMode::Paragraphs;
    options.chkExc = m_chkExc->isChecked();
    options.chkTbl = m_chkTbl->isChecked();
    options.chkNum = m_chkNum->isChecked();
    options.chkReg = m_chkReg->isChecked();
    options.chkNoResult = m_chkNoResult->isChecked();
    options.extraParts = m_extras.extraParts;
    options.counts = m_extras.counts;
    options.order = m_extras.order;
    options.foldYo = m_extras.foldYo;
    options.noStress = m_extras.noStress;
    return options;
}

// "Отмена", the text boxes and the labels stay live: during a run Cancel is the one button.
void Form1::setControlsEnabled(bool enabled) {
    for (QRadioButton* option : {m_optW, m_optS, m_optP}) option->setEnabled(enabled);
    m_chkExc->setEnabled(enabled);
    if (m_optW->isChecked()) m_chkNum->setEnabled(enabled);
    for (QCheckBox* box : {m_chkTbl, m_chkReg, m_chkNoResult}) box->setEnabled(enabled);
    for (QPushButton* source : m_cmdSource) source->setEnabled(enabled);
    for (QPushButton* command : {m_cmdClear, m_cmdExc, m_cmdStart, m_cmdExtras}) {
        command->setEnabled(enabled);
    }
}

void Form1::setStepText(std::string_view text) { m_lblFileName->setText(fromUtf8(text)); }
void Form1::setTypeText(std::string_view text) { m_lblType->setText(fromUtf8(text)); }
void Form1::setCountersText(std::string_view text) { m_lblProc->setText(fromUtf8(text)); }
void Form1::setFilesText(std::string_view text) { m_lblProcessing->setText(fromUtf8(text)); }

void Form1::setElapsedText(std::string_view text) {
    const QString elapsed = fromUtf8(text);
    if (m_lblTimer->text() != elapsed) m_lblTimer->setText(elapsed);
}

void Form1::showProgress(int32_t end, int32_t position) {
    const int frameTwips = m_pctProgress->width() * kTwipsPerPixel;
    const std::optional<int> width = pipeline::nextBarWidth(frameTwips, end, position, m_barTwips);
    if (!width) return;
    setBarWidth(*width);
    if (position != -1) processEvents();  // the bar widened: a click of "Отмена" gets in here
}

void Form1::setBarWidth(int32_t twips) {
    m_barTwips = twips;
    m_lblProgress->resize(qRound(double(twips) / kTwipsPerPixel), m_lblProgress->height());
}

pipeline::Answer Form1::ask(std::string_view text, pipeline::MessageIcon icon,
                         pipeline::MessageButtons buttons) {
    return m_messages->show(fromUtf8(text), icon, buttons);
}

std::optional<std::string> Form1::pickResultFile() {
    const auto path = platform::PickResultFile(*m_dialogs, m_settings, m_chkNoResult->isChecked());
    if (!path) return std::nullopt;
    return path->toStdString();
}

void Form1::processEvents() { QCoreApplication::processEvents(); }

std::chrono::system_clock::time_point Form1::now() const {
    return std::chrono::system_clock::now();
}

pipeline::LocaleFormat Form1::localeFormat() const {
    const QLocale locale;
    pipeline::LocaleFormat format;
    format.decimalSeparator = locale.decimalPoint().toStdString();
    const QString time = locale.timeFormat(QLocale::ShortFormat);
    for (const QChar c : time) {
        if (!c.isLetter()) {
            format.timeSeparator = QString(c).toStdString();
            break;
        }
    }
    return format;
}

}  // namespace app
