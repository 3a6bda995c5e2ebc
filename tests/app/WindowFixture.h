#pragma once
// A window on a temporary settings file, with scripted dialogs and message boxes, and controls
// found by their names.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>
#include <optional>

#include "app/Form1.h"
#include "app/ScriptedMessageBoxes.h"
#include "platform/ScriptedFileDialogs.h"
#include "platform/SettingsStore.h"

namespace testing_support {

class WindowFixture {
  public:
    explicit WindowFixture(pipeline::StartApplication startWord = {},
                           const QString& rememberedExceptions = QString())
        : m_settings(m_dir.filePath(QStringLiteral("Wordsieve.conf"))) {
        if (!rememberedExceptions.isEmpty()) {
            m_settings.write(platform::settings_keys::kExcFile, rememberedExceptions);
        }
        auto dialogs = std::make_unique<ScriptedFileDialogs>();
        auto messages = std::make_unique<ScriptedMessageBoxes>();
        m_dialogs = dialogs.get();
        m_messages = messages.get();
        if (!startWord) startWord = [] { return std::unique_ptr<word::Application>(); };
        window = std::make_unique<app::Form1>(
            m_settings, app::Form1::Services{std::move(dialogs), std::move(messages),
                                             std::move(startWord), [this] { return frameTime(); },
                                             [this] { return frameTime(); }});
    }

    template <typename Control = QWidget>
    Control* find(const QString& name) const {
        auto control = window->findChild<Control*>(name);
        if (!control) qWarning("no control %s", qPrintable(name));
        return control;
    }
    QLineEdit* source(int row) const {
        return find<QLineEdit>(QStringLiteral("txtSource%1").arg(row));
    }
    QPushButton* sourceButton(int row) const {
        return find<QPushButton>(QStringLiteral("cmdSource%1").arg(row));
    }
    QString text(const QString& labelName) const { return find<QLabel>(labelName)->text(); }
    void click(const QString& name) const { find<QAbstractButton>(name)->click(); }

    // The clocks the window paces its frames by (time and work alike): the real time, until a
    // test holds them still (then only the first progress of a run, and the writing stage, let
    // events through) or moves them on by hand.
    void holdFrameClock() { m_heldFrameTime = std::chrono::nanoseconds(0); }
    void advanceFrameClock(std::chrono::milliseconds by) { *m_heldFrameTime += by; }

    ScriptedFileDialogs& dialogs() { return *m_dialogs; }
    ScriptedMessageBoxes& messages() { return *m_messages; }
    platform::SettingsStore& settings() { return m_settings; }
    QString folder() const { return m_dir.path(); }

  private:
    std::chrono::nanoseconds frameTime() const {
        if (m_heldFrameTime) return *m_heldFrameTime;
        return std::chrono::steady_clock::now().time_since_epoch();
    }

    std::optional<std::chrono::nanoseconds> m_heldFrameTime;
    QTemporaryDir m_dir;
    platform::SettingsStore m_settings;
    ScriptedFileDialogs* m_dialogs = nullptr;
    ScriptedMessageBoxes* m_messages = nullptr;

  public:
    std::unique_ptr<app::Form1> window;
};

}  // namespace testing_support
