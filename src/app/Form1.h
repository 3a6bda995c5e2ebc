#pragma once
// The program's one window: five source rows, the exceptions file, the unit of text, five
// options, Start / Cancel / Clear and the progress area. It is the run's front end
// (pipeline::RunHost): "Старт" runs pipeline::RunBuild on this thread, and the run lets pending
// events through only when the progress bar grows, which is where a click of "Отмена" arrives
// and sets the stop flag.
//
// During a run the labels' texts and the bar's width are kept aside and reach the screen at
// most about thirty times a second (FramePacer), when pending events are let through; a label
// is repainted only when its text changed, the bar only when its width in pixels did. While the
// result is written the window stays live (the long steps run on a helper thread) and takes
// "Отмена" and closing as nothing.
//
// The settings store, the dialogs, the message boxes and the engine's start are injected so
// tests can script them; by default the window uses the platform's dialogs and message boxes
// and the real engine. The store must outlive the window.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/FramePacer.h"
#include "app/MessageBoxes.h"
#include "pipeline/RunBuild.h"
#include "pipeline/RunHost.h"
#include "platform/FileDialogs.h"
#include "platform/SettingsStore.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {

class Form1 : public QWidget, public pipeline::RunHost {
    Q_OBJECT
  public:
    static constexpr int kSourceRows = 5;

    struct Services {
        std::unique_ptr<platform::FileDialogs> dialogs;  // null: the platform's dialogs
        std::unique_ptr<MessageBoxes> messages;          // null: QMessageBox
        pipeline::StartApplication startWord;            // empty: the real engine
        FramePacer::Clock frameClock;                    // empty: the system's clocks
        FramePacer::Clock workClock;
    };

    explicit Form1(platform::SettingsStore& settings, Services services = {},
                   QWidget* parent = nullptr);
    ~Form1() override;

    // Sources given on the command line or dropped: with `row` (0 to 4) the first path goes to
    // that row; the others, or all of them without a row, fill the empty rows in order. At most
    // five sources in all; paths beyond the rows are left out. Nothing while a run goes on.
    // Returns how many paths were placed.
    int addSources(const QStringList& paths, int row = -1);

    bool blnRunning() const { return m_blnRunning; }
    bool blnStop() const { return m_blnStop; }
    // The progress bar's width in twips: 0 empty; 15 before the first run, all of it hidden
    // left of the frame.
    int32_t barWidth() const { return m_barTwips; }

    // pipeline::RunHost
    std::vector<std::string> sourceBoxes() const override;
    std::string exceptionsPath() const override;
    pipeline::RunOptions options() const override;
    void setControlsEnabled(bool enabled) override;
    bool stopRequested() const override { return m_blnStop; }
    void setStopRequested(bool value) override { m_blnStop = value; }
    void setRunning(bool value) override;
    void setStepText(std::string_view text) override;
    void setTypeText(std::string_view text) override;
    void setCountersText(std::string_view text) override;
    void setElapsedText(std::string_view text) override;
    void setFilesText(std::string_view text) override;
    void showProgress(int32_t end, int32_t position) override;
    pipeline::Answer ask(std::string_view text, pipeline::MessageIcon icon,
                      pipeline::MessageButtons buttons) override;
    std::optional<std::string> pickResultFile() override;
    void processEvents() override;
    void beginWritingStage() override;
    void runWritingStep(const std::function<void()>& step,
                        const std::function<void()>& tick) override;
    std::chrono::system_clock::time_point now() const override;
    pipeline::LocaleFormat localeFormat() const override;

    // A session logout (SIGTERM): a run stops as if "Нет" were answered to the stop dialogue and
    // the window closes after it; an idle window closes at once. No question is asked.
    void terminate();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void createControls();
    void setTabOrder();
    void connectHandlers();
    void applyModeRule();
    void clearSources();
    void cancelClicked();
    void startClicked();
    void pickSource(int row);
    bool takesSources() const;
    int rowAt(const QPoint& position) const;
    void pickExceptions();
    void editExtras();
    void showExtras();
    // A label's text as the run last set it, and whether the label still shows an older one.
    struct RunText {
        QLabel* label = nullptr;
        std::string text;
        bool pending = false;
    };
    void setRunText(RunText& runText, std::string_view text);
    // Puts the kept texts and the bar's width on the controls (each only when it changed).
    void showKeptDisplay();
    // A frame: the kept display, then the pending events.
    void showFrame();

    platform::SettingsStore& m_settings;
    std::unique_ptr<platform::FileDialogs> m_dialogs;
    std::unique_ptr<MessageBoxes> m_messages;
    pipeline::StartApplication m_startWord;

    bool m_blnRunning = false;
    bool m_blnStop = false;
    bool m_closeAfterRun = false;
    bool m_terminating = false;
    bool m_writing = false;  // the result is being written: "Отмена" and closing do nothing
    bool m_placed = false;
    int32_t m_barTwips = 15;  // the bar as laid out: one pixel, hidden left of the frame
    FramePacer m_pacer;
    RunText m_stepText, m_typeText, m_countersText, m_elapsedText, m_filesText;

    QRadioButton* m_optW = nullptr;
    QRadioButton* m_optS = nullptr;
    QRadioButton* m_optP = nullptr;
    QCheckBox* m_chkTbl = nullptr;
    QCheckBox* m_chkNum = nullptr;
    QCheckBox* m_chkExc = nullptr;
    QCheckBox* m_chkReg = nullptr;
    QCheckBox* m_chkNoResult = nullptr;
    QFrame* m_pctProgress = nullptr;
    QLabel* m_lblProgress = nullptr;
    QPushButton* m_cmdStart = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdClear = nullptr;
    QPushButton* m_cmdExc = nullptr;
    QLineEdit* m_txtExc = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_lblTimer = nullptr;
    QLabel* m_lblProcessing = nullptr;
    QLabel* m_lblFileName = nullptr;
    QLabel* m_lblProc = nullptr;
    QLabel* m_lblType = nullptr;
    QPushButton* m_cmdExtras = nullptr;  // "Дополнительно..."
    QLabel* m_lblExtras = nullptr;       // the extras that are on, in one line
    pipeline::RunOptions m_extras;       // only its extras are used
    std::array<QLineEdit*, kSourceRows> m_txtSource{};
    std::array<QPushButton*, kSourceRows> m_cmdSource{};
};

}  // namespace app
