/*
 * Implements platform::FileDialogs from two queues the test fills: paths for showOpen and
 * showSave, and booleans for confirmReplace. Each open or save call records a DialogRequest, then
 * takes the next path, or gives an empty string once the queue is drained. Each confirmReplace
 * records the path asked about, then takes the next boolean, or gives false once that queue is
 * drained. After the run, requests() and replaceAsked() let the test check what was asked and in
 * what order.
 */
#pragma once
// File dialogs that answer from a script and remember how they were asked. An exhausted
// script answers as a cancelled dialog.

#include <QString>
#include <QStringList>
#include <deque>
#include <initializer_list>
#include <vector>

#include "platform/FileDialogs.h"

namespace testing_support {

// `save` is true only for requests made through showSave.
struct DialogRequest {
    bool save = false;
    QString title;
    QString filter;
    QString startFolder;
    QString initialName;
};

class ScriptedFileDialogs : public platform::FileDialogs {
  public:
    explicit ScriptedFileDialogs(QStringList answers = {}) { answer(answers); }

    // Appends after any answers still queued, so several calls build one ordered script.
    void answer(const QStringList& answers) {
        for (const QString& path : answers) m_answers.push_back(path);
    }
    const std::vector<DialogRequest>& requests() const { return m_requests; }
    // Answers to the replace question, in order; with none left it answers No.
    void answerReplace(std::initializer_list<bool> answers) {
        m_replaceAnswers.insert(m_replaceAnswers.end(), answers.begin(), answers.end());
    }
    const QStringList& replaceAsked() const { return m_replaceAsked; }

    QString showOpen(const QString& title, const QString& filter, const QString& startFolder,
                     const QString& initialName) override {
        return next({false, title, filter, startFolder, initialName});
    }
    QString showSave(const QString& title, const QString& filter, const QString& startFolder,
                     const QString& initialName) override {
        return next({true, title, filter, startFolder, initialName});
    }

    // The title argument is ignored. The path is recorded even when no scripted answer is left.
    bool confirmReplace(const QString&, const QString& path) override {
        m_replaceAsked << path;
        if (m_replaceAnswers.empty()) return false;
        const bool yes = m_replaceAnswers.front();
        m_replaceAnswers.pop_front();
        return yes;
    }

  private:
    // The request is stored before the queue is checked, so a dialog that answers as cancelled is
    // still counted.
    QString next(DialogRequest request) {
        m_requests.push_back(std::move(request));
        if (m_answers.empty()) return {};
        QString path = m_answers.front();
        m_answers.pop_front();
        return path;
    }

    std::deque<QString> m_answers;
    std::vector<DialogRequest> m_requests;
    std::deque<bool> m_replaceAnswers;
    QStringList m_replaceAsked;
};

}  // namespace testing_support
