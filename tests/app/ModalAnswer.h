#pragma once
// Answers the next modal dialog from a queued event: once a modal widget is up, `look` sees
// it (to check it) and `answer` closes it. Never relies on focus or window activation.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

inline void answerNextModal(std::function<void(QWidget*)> look,
                            std::function<void(QWidget*)> answer, int attemptsLeft = 200) {
    QTimer::singleShot(10, [look = std::move(look), answer = std::move(answer), attemptsLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (attemptsLeft > 0) answerNextModal(look, answer, attemptsLeft - 1);
            return;
        }
        if (look) look(modal);
        answer(modal);
    });
}
