// The window's run, timed: Form1 under the offscreen platform (or a real display), its file
// dialogs and message boxes answered by script, the sources filled as `wordsieve FILE...` fills
// them, the result saved to a file. Prints the wall-clock and processor seconds of the click on
// "Старт", and what the labels show afterwards. bench/window_vs_cli compares it with
// wordsieve-cli on the same sources.
//
// Usage: bench_window words|sentences|paragraphs OUTPUT EXCEPTIONS SOURCE...
// (EXCEPTIONS may be "" for none). Without arguments it says so and does nothing, so that
// bench/run can pass every benchmark the same arguments.

#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/Form1.h"
#include "app/MessageBoxes.h"
#include "platform/FileDialogs.h"
#include "platform/SettingsStore.h"

namespace {

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The save dialog names the output (replacing it); nothing else is asked.
class SaveTo : public platform::FileDialogs {
  public:
    explicit SaveTo(QString output) : m_output(std::move(output)) {}
    QString showOpen(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString showSave(const QString&, const QString&, const QString&, const QString&) override {
        return m_output;
    }
    bool confirmReplace(const QString&, const QString&) override { return true; }

  private:
    QString m_output;
};

// Every question answered Yes, every message printed.
class AnswerYes : public app::MessageBoxes {
  public:
    pipeline::Answer show(const QString& text, pipeline::MessageIcon,
                          pipeline::MessageButtons buttons) override {
        std::printf("  message: %s\n", qPrintable(app::withLineBreaks(text)));
        return buttons == pipeline::MessageButtons::Ok ? pipeline::Answer::Ok
                                                       : pipeline::Answer::Yes;
    }
};

const char* optionFor(const QString& mode) {
    if (mode == QLatin1String("sentences")) return "optS";
    if (mode == QLatin1String("paragraphs")) return "optP";
    return "optW";
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() < 4) {
        std::printf("bench_window: needs MODE OUTPUT EXCEPTIONS SOURCE... (see bench/window_vs_cli)\n");
        return 0;
    }
    QTemporaryDir scratch;
    platform::SettingsStore settings(scratch.filePath(QStringLiteral("settings.conf")));
    settings.write(platform::settings_keys::kExcFile, arguments[2]);
    app::Form1 window(settings, {std::make_unique<SaveTo>(arguments[1]),
                                 std::make_unique<AnswerYes>(), {}, {}, {}});
    window.addSources(arguments.mid(3));
    window.findChild<QRadioButton*>(QString::fromLatin1(optionFor(arguments[0])))->click();
    window.findChild<QCheckBox*>(QStringLiteral("chkNoResult"))->setChecked(true);
    window.show();
    QApplication::processEvents();

    const auto started = std::chrono::steady_clock::now();
    const double processorStart = processorSeconds();
    window.findChild<QPushButton*>(QStringLiteral("cmdStart"))->click();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double processor = processorSeconds() - processorStart;

    const auto label = [&window](const char* name) {
        return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    std::printf("window %-10s %7.2f s wall  %7.2f s processor  |%s|%s|%s|\n",
                qPrintable(arguments[0]), wall, processor, qPrintable(label("lblProc")),
                qPrintable(label("lblProcessing")), qPrintable(label("lblTimer")));
    return 0;
}
