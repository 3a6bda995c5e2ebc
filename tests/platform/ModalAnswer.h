#pragma once
// Answers the next modal dialog from a queued event: once a modal widget is up, `look` sees
// it (to check it) and `answer` closes it. Never relies on focus or window activation.
//
// When no modal dialog comes up within the bound the current test fails with a message; a
// dialog that comes up after that is closed, so the test that waits on it ends instead of
// hanging until the test runner's timeout.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testing_support {

inline constexpr int kModalBoundMs = 30000;

namespace modal_detail {

// Closes the first modal dialog that comes up while the test function `test` still runs.
inline void closeLateModal(QObject* context, QByteArray test) {
    QTimer::singleShot(50, context, [context, test] {
        if (test != QTest::currentTestFunction()) return;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            return;
        }
        closeLateModal(context, test);
    });
}

inline void poll(std::function<void(QWidget*)> look, std::function<void(QWidget*)> answer,
                 QObject* context, QDeadlineTimer deadline) {
    QTimer::singleShot(10, context, [look, answer, context, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal) {
            if (look) look(modal);
            answer(modal);
            return;
        }
        if (!deadline.hasExpired()) {
            poll(look, answer, context, deadline);
            return;
        }
        QTest::qFail("no modal dialog came up within 30 s", __FILE__, __LINE__);
        closeLateModal(context, QTest::currentTestFunction());
    });
}

}  // namespace modal_detail

// Stops with `context` (default: the application).
inline void answerNextModal(std::function<void(QWidget*)> look,
                            std::function<void(QWidget*)> answer, QObject* context = nullptr) {
    modal_detail::poll(std::move(look), std::move(answer), context ? context : qApp,
                       QDeadlineTimer(kModalBoundMs));
}

}  // namespace testing_support
