/*
 * The main window. It holds the source boxes, mode options, check boxes and buttons, reads and
 * writes the user's settings, and is the object RunBuild calls back into for options, files,
 * questions and display. While a run goes on, text and bar updates are only stored in the RunText
 * slots and m_barTwips; they reach the labels when m_pacer says a frame is due, before a message
 * box appears, or when the run ends. m_blnRunning, m_blnStop, m_writing, m_closeAfterRun and
 * m_terminating are shared between the click handlers and the run. Cancel and closing set the stop
 * flag during a run and are ignored while the result is written, and a close asked for mid-run
 * happens once RunBuild returns. Writing the result runs on a helper thread while this thread
 * keeps drawing frames.
 */
#include "app/Form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <exception>

#include "app/CaptionFit.h"
#include "app/ExtrasDialog.h"
#include "app/ExtrasSettings.h"
#include "app/MessageBoxes.h"
#include "app/ResultOpener.h"
#include "pipeline/ProgressBar.h"
#include "platform/FileDialogs.h"
#include "platform/FilePickers.h"
#include "platform/SettingsStore.h"
#include "word/Contract.h"

namespace app {

namespace {

constexpr int kTwipsPerPixel = 15;
// 6960 by 4500 twips is a client area of 464 by 300 pixels, fixed by setFixedSize.
const QSize kClientSize(6960 / kTwipsPerPixel, 4500 / kTwipsPerPixel);

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::unique_ptr<word::Application> startRealEngine() {
    // The real engine, given openShownResult as the way to open a finished result.
    return word::startApplication(openShownResult);
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        // The PNG sizes the icon renderer writes; each is added at its own size so Qt can pick the
        // closest one for each use.
        icon.addFile(QStringLiteral(":/icons/wordsieve-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

void showAtCaretEnd(QLineEdit* box, const QString& path) {
    box->setText(path);
    // Puts the caret at the end without selecting anything, so a long path shows its file name
    // rather than its start.
    box->end(false);
}

// The local files among dragged URLs; folders and remote places are no sources.
QStringList droppedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (!QFileInfo(path).isDir()) files << path;
    }
    return files;
}

}  // namespace

Form1::Form1(platform::SettingsStore& settings, Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_settings(settings),
      m_dialogs(std::move(services.dialogs)),
      m_messages(std::move(services.messages)),
      m_startWord(std::move(services.startWord)),
      m_pacer(std::move(services.frameClock), std::move(services.workClock)) {
    // Services left empty get the Qt dialogs, the Qt message boxes and the real engine start; any
    // service that is supplied is kept.
    if (!m_dialogs) m_dialogs = std::make_unique<platform::QtFileDialogs>(this);
    if (!m_messages) m_messages = std::make_unique<QtMessageBoxes>(this);
    if (!m_startWord) m_startWord = startRealEngine;

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Wordsieve"));
    setWindowIcon(programIcon());
    setFont(substituteFont(FontFace::MsSansSerif, 8.25, false));
    setFixedSize(kClientSize);
    setAcceptDrops(true);

    createControls();
    setTabOrder();
    connectHandlers();
    // This comes after createControls. Each RunText is bound to its label and starts with the
    // label's current text, so an update that repeats the shown text is not marked pending.
    m_stepText.label = m_lblFileName;
    m_typeText.label = m_lblType;
    m_countersText.label = m_lblProc;
    m_elapsedText.label = m_lblTimer;
    m_filesText.label = m_lblProcessing;
    for (RunText* runText :
         {&m_stepText, &m_typeText, &m_countersText, &m_elapsedText, &m_filesText}) {
        runText->text = runText->label->text().toStdString();
    }
    // A file dropped on a source box is the window's to place, not text for the box.
    for (QLineEdit* box : m_txtSource) box->setAcceptDrops(false);
    m_txtExc->setAcceptDrops(false);

    // The exceptions box starts with the path saved in the settings, and the extras start from
    // their saved group.
    m_txtExc->setText(m_settings.read(platform::settings_keys::kExcFile));
    loadExtras(m_settings, m_extras);
    showExtras();
}

Form1::~Form1() = default;

void Form1::connectHandlers() {
    // Every toggle of any of the three options applies the numbers rule again, including the
    // signal from the option that loses its check.
    for (QRadioButton* option : {m_optW, m_optS, m_optP}) {
        connect(option, &QRadioButton::toggled, this, &Form1::applyModeRule);
    }
    connect(m_cmdClear, &QPushButton::clicked, this, &Form1::clearSources);
    connect(m_cmdCancel, &QPushButton::clicked, this, &Form1::cancelClicked);
    connect(m_cmdStart, &QPushButton::clicked, this, &Form1::startClicked);
    connect(m_cmdExc, &QPushButton::clicked, this, &Form1::pickExceptions);
    connect(m_cmdExtras, &QPushButton::clicked, this, &Form1::editExtras);
    for (int row = 0; row < kSourceRows; ++row) {
        // Each "..." button captures its own row, so a single handler serves every row.
        connect(m_cmdSource[row], &QPushButton::clicked, this, [this, row] { pickSource(row); });
    }
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centring and focus happen only on the first show; a later show leaves the window where it
    // is.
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
// like "Отмена", and the window closes once the run has ended. While the result is written
// there is nothing left to stop, and the close is refused outright.
void Form1::closeEvent(QCloseEvent* event) {
    if (m_writing) {
        event->ignore();
        return;
    }
    if (!m_blnRunning) {
        event->accept();
        return;
    }
    m_blnStop = true;
    m_closeAfterRun = true;
    event->ignore();
}

void Form1::terminate() {
    // From now on ask answers without showing a box, so the run winds down without waiting for the
    // user.
    m_terminating = true;
    // Any other modal window, such as an open dialog or message box, is closed first so that
    // nothing is left waiting for input.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) modal->close();
    // Without a run the window closes at once; with one, it closes when the run ends, as in
    // closeEvent.
    if (!m_blnRunning) {
        close();
        return;
    }
    m_blnStop = true;
    m_closeAfterRun = true;
}

void Form1::applyModeRule() {
    // The numbers box only applies to word mode; outside it the box is disabled and cleared.
    const bool words = m_optW->isChecked();
    m_chkNum->setEnabled(words);
    if (!words) m_chkNum->setChecked(false);
}

void Form1::clearSources() {
    for (QLineEdit* box : m_txtSource) box->clear();
}

void Form1::cancelClicked() {
    // While the result is written a click does nothing; during the rest of a run it asks the run
    // to stop; with no run it closes the window.
    if (m_writing) return;
    if (m_blnRunning) {
        m_blnStop = true;
        return;
    }
    close();
}

void Form1::editExtras() {
    ExtrasDialog dialog(m_extras, this);
    // Cancel keeps everything as it was, and an accepted dialog with nothing changed neither saves
    // nor redraws.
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
    // A close asked for during the run, by closing the window or by terminate, was put off until
    // now. The flag is cleared first, and with the run over the closeEvent that follows accepts.
    if (m_closeAfterRun && !m_blnRunning) {
        m_closeAfterRun = false;
        close();
    }
}

void Form1::pickSource(int row) {
    QLineEdit* box = m_txtSource[row];
    // The picker starts from the box's current text, and the box shows whatever pickSourceFile
    // returns.
    showAtCaretEnd(box, platform::pickSourceFile(*m_dialogs, m_settings, box->text()));
}

// Start is disabled together with the other controls during a run, so drops are refused then and
// whenever Start is disabled.
bool Form1::takesSources() const { return !m_blnRunning && m_cmdStart->isEnabled(); }

// The first path replaces the row under the drop, if there is one; the rest fill empty boxes from
// the top, and paths beyond the last empty box are dropped. For example, three files dropped on
// row 1 replace row 1 and then fill the first two empty rows. Returns how many paths were placed.
int Form1::addSources(const QStringList& paths, int row) {
    if (!takesSources()) return 0;
    int placed = 0;
    auto next = paths.cbegin();
    if (row >= 0 && row < kSourceRows && next != paths.cend()) {
        showAtCaretEnd(m_txtSource[row], *next++);
        ++placed;
    }
    for (QLineEdit* box : m_txtSource) {
        if (next == paths.cend()) break;
        if (!box->text().isEmpty()) continue;
        showAtCaretEnd(box, *next++);
        ++placed;
    }
    return placed;
}

// The source row under `position` (its box or its "..." button), -1 for none.
int Form1::rowAt(const QPoint& position) const {
    // childAt gives the deepest child under the point, which for these rows is the box or the
    // button itself.
    const QWidget* target = childAt(position);
    for (int row = 0; row < kSourceRows; ++row) {
        if (target == m_txtSource[row] || target == m_cmdSource[row]) return row;
    }
    return -1;
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    // Accepts the drag only when drops are taken and at least one local file that is not a folder
    // is dragged.
    if (takesSources() && !droppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void Form1::dropEvent(QDropEvent* event) {
    const QStringList files = droppedFiles(event->mimeData());
    // The drop is refused when it has no usable file or when no box took a path.
    if (files.isEmpty() || addSources(files, rowAt(event->position().toPoint())) == 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void Form1::pickExceptions() {
    if (auto chosen = platform::pickExceptionsFile(*m_dialogs, m_settings, m_txtExc->text())) {
        showAtCaretEnd(m_txtExc, *chosen);
    }
}

// One entry per row, in row order, with empty rows given as empty strings.
std::vector<std::string> Form1::sourceBoxes() const {
    std::vector<std::string> paths;
    paths.reserve(kSourceRows);
    for (const QLineEdit* box : m_txtSource) paths.push_back(box->text().toStdString());
    return paths;
}

std::string Form1::exceptionsPath() const { return m_txtExc->text().toStdString(); }

pipeline::RunOptions Form1::options() const {
    pipeline::RunOptions options;
    // Paragraphs is the mode when neither words nor sentences is checked.
    options.mode = m_optW->isChecked()   ? pipeline::BuildMode::Words
                   : m_optS->isChecked() ? pipeline::BuildMode::Sentences
                                         : pipeline::BuildMode::Paragraphs;
    options.chkExc = m_chkExc->isChecked();
    options.chkTbl = m_chkTbl->isChecked();
    options.chkNum = m_chkNum->isChecked();
    options.chkReg = m_chkReg->isChecked();
    options.chkNoResult = m_chkNoResult->isChecked();
    // The extras come from m_extras, which changes only when the dialog is accepted with a change.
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
    // The numbers box is enabled again only in word mode, so the mode rule still holds after a
    // run.
    if (m_optW->isChecked()) m_chkNum->setEnabled(enabled);
    for (QCheckBox* box : {m_chkTbl, m_chkReg, m_chkNoResult}) box->setEnabled(enabled);
    for (QPushButton* source : m_cmdSource) source->setEnabled(enabled);
    for (QPushButton* command : {m_cmdClear, m_cmdExc, m_cmdStart, m_cmdExtras}) {
        command->setEnabled(enabled);
    }
}

void Form1::setRunning(bool value) {
    m_blnRunning = value;
    if (value) {
        // A run's start restarts the frame pacer's timing.
        m_pacer.restart();
        return;
    }
    // At the end of a run, everything stored during it reaches the labels.
    showKeptDisplay();
    if (m_writing) {
        // Clicks that reached the window while the result was written are taken now, while they
        // still count as nothing: none of them may close the window after the run.
        QCoreApplication::processEvents();
        // The Cancel button may still look pressed from a click taken during the write, so it is
        // shown released again.
        m_cmdCancel->setDown(false);
        m_writing = false;
    }
}

void Form1::setRunText(RunText& runText, std::string_view text) {
    // Only a change marks the text as pending. During a run it waits for the next frame; outside a
    // run it is shown at once.
    if (runText.text != text) {
        runText.text.assign(text);
        runText.pending = true;
    }
    if (!m_blnRunning) showKeptDisplay();
}

void Form1::setStepText(std::string_view text) { setRunText(m_stepText, text); }
void Form1::setTypeText(std::string_view text) { setRunText(m_typeText, text); }
void Form1::setCountersText(std::string_view text) { setRunText(m_countersText, text); }
void Form1::setElapsedText(std::string_view text) { setRunText(m_elapsedText, text); }
void Form1::setFilesText(std::string_view text) { setRunText(m_filesText, text); }

void Form1::showKeptDisplay() {
    for (RunText* runText :
         {&m_stepText, &m_typeText, &m_countersText, &m_elapsedText, &m_filesText}) {
        if (!runText->pending) continue;
        runText->pending = false;
        runText->label->setText(fromUtf8(runText->text));
    }
    // The bar is kept in twips and drawn in pixels, so 1500 twips is 100 pixels; the label is
    // resized only when that width changed.
    const int pixels = qRound(double(m_barTwips) / kTwipsPerPixel);
    if (m_lblProgress->width() != pixels) m_lblProgress->resize(pixels, m_lblProgress->height());
}

void Form1::showFrame() {
    showKeptDisplay();
    // Lets queued events run, so repaints and clicks get in between the steps of the run.
    QCoreApplication::processEvents();
}

void Form1::showProgress(int32_t end, int32_t position) {
    // The frame's width in twips. pipeline::nextBarWidth works out the bar's new width, and when
    // it gives none nothing changes.
    const int frameTwips = m_pctProgress->width() * kTwipsPerPixel;
    const std::optional<int> width = pipeline::nextBarWidth(frameTwips, end, position, m_barTwips);
    if (!width) return;
    m_barTwips = *width;
    // Outside a run the bar is shown at once, and events are let run unless the bar is being
    // emptied with -1.
    if (!m_blnRunning) {
        showKeptDisplay();
        if (position != -1) QCoreApplication::processEvents();
        return;
    }
    // The bar widened: a click of "Отмена" gets in here, at the next frame.
    if (position != -1 && m_pacer.frameDue()) showFrame();
}

void Form1::beginWritingStage() {
    // From here until setRunning(false), Cancel and closing are ignored.
    m_writing = true;
    showKeptDisplay();
}

// The step runs on a helper thread while this one goes on showing frames: the elapsed label
// counts on, the window repaints and moves, and clicks are taken (as nothing, see
// cancelClicked and closeEvent). The step touches no widget, so nothing needs a lock.
void Form1::runWritingStep(const std::function<void()>& step, const std::function<void()>& tick) {
    std::exception_ptr failure;
    // The lambda holds references to `step` and `failure`; both outlive the thread, because
    // worker->wait returns before this function does.
    std::unique_ptr<QThread> worker(QThread::create([&step, &failure] {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();  // handed back to this thread below
        }
    }));
    QEventLoop waiting;
    // finished is emitted on the worker thread, so quit reaches the loop as a queued call. It is
    // taken once exec runs, even when the worker ends before exec starts.
    connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    QTimer frames;
    // Each tick calls `tick` and then shows the stored texts, so the elapsed label keeps counting
    // while the step runs.
    frames.setInterval(FramePacer::kInterval);
    connect(&frames, &QTimer::timeout, this, [this, &tick] {
        tick();
        showKeptDisplay();
    });
    worker->start();
    // If the thread could not be started, it is neither running nor finished; isFinished also
    // covers a step that ended before this check.
    if (worker->isRunning() || worker->isFinished()) {
        frames.start();
        waiting.exec();
        // wait makes sure the thread has fully ended before `worker` is destroyed.
        worker->wait();
    } else {
        step();  // no thread to be had: the window waits, as it would without one
    }
    // An exception the step threw on the helper thread is thrown again here, as if the step had
    // run on this thread.
    if (failure) std::rethrow_exception(failure);
}

pipeline::Answer Form1::ask(std::string_view text, pipeline::MessageIcon icon,
                         pipeline::MessageButtons buttons) {
    // Once the window is terminating no box is shown: a yes/no question gets No, and any other
    // gets Ok.
    if (m_terminating) {
        return buttons == pipeline::MessageButtons::YesNo ? pipeline::Answer::No
                                                          : pipeline::Answer::Ok;
    }
    // Stored texts reach the labels before the box appears, so the box shows over the current
    // state.
    showKeptDisplay();
    return m_messages->show(fromUtf8(text), icon, buttons);
}

std::optional<std::string> Form1::pickResultFile() {
    // The state of the "no result" box is passed on to the picker.
    const auto path = platform::PickResultFile(*m_dialogs, m_settings, m_chkNoResult->isChecked());
    if (!path) return std::nullopt;
    return path->toStdString();
}

// When a run asks for events, a frame is drawn first.
void Form1::processEvents() { showFrame(); }

std::chrono::system_clock::time_point Form1::now() const {
    return std::chrono::system_clock::now();
}

// The summary's numbers follow the system's conventions, as they did beside a Russian Word;
// the program's own default locale is Russian whatever the system's.
pipeline::LocaleFormat Form1::localeFormat() const {
    const QLocale locale = QLocale::system();
    pipeline::LocaleFormat format;
    format.decimalSeparator = locale.decimalPoint().toStdString();
    const QString time = locale.timeFormat(QLocale::ShortFormat);
    // The first non-letter in the short time format is taken as the separator, so "HH:mm" gives
    // ":". Without one, the field keeps its default.
    for (const QChar c : time) {
        if (!c.isLetter()) {
            format.timeSeparator = QString(c).toStdString();
            break;
        }
    }
    return format;
}

}  // namespace app
