#pragma once
// Answers the next modal dialog from a queued event: once a modal widget is up, `look` sees
// it (to check it) and `answer` closes it. Polls for up to two seconds and stops with
// `context` (default: the application). Never relies on focus or window activation.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testing_support {

inline void answerNextModal(std::function<void(QWidget*)> look,
                            std::function<void(QWidget*)> answer, QObject* context = nullptr,
                            int attemptsLeft = 200) {
    if (!context) context = qApp;
    QTimer::singleShot(10, context, [look, answer, context, attemptsLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (attemptsLeft > 0) answerNextModal(look, answer, context, attemptsLeft - 1);
            return;
        }
        if (look) look(modal);
        answer(modal);
    });
}

}  // namespace testing_support
