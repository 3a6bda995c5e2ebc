#include "app/MessageBoxes.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace app {

namespace {

QMessageBox::Icon qtIcon(pipeline::MessageIcon icon) {
    switch (icon) {
        case pipeline::MessageIcon::Stop:
            return QMessageBox::Critical;
        case pipeline::MessageIcon::Warning:
            return QMessageBox::Warning;
        case pipeline::MessageIcon::Question:
            return QMessageBox::Question;
        case pipeline::MessageIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

// A Yes/No question is answered with a button only: Esc would quietly choose No, and in the stop
// question that throws the partial result away.
class EscapeIgnored : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    }
};

// A question box with no way out but its two buttons: no close button on its title bar, and a
// close asked for anyway (the window manager's, Alt+F4) is refused, where QMessageBox would take
// it as "Нет".
class QuestionBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

QString withLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

pipeline::Answer QtMessageBoxes::show(const QString& text, pipeline::MessageIcon icon,
                                   pipeline::MessageButtons buttons) {
    if (buttons == pipeline::MessageButtons::Ok) {
        QMessageBox box(qtIcon(icon), kMessageTitle, withLineBreaks(text), QMessageBox::NoButton,
                        m_owner);
        box.setTextFormat(Qt::PlainText);  // paths may hold "<" or "&"
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
        box.exec();
        return pipeline::Answer::Ok;
    }
    QuestionBox box(qtIcon(icon), kMessageTitle, withLineBreaks(text), QMessageBox::NoButton,
                    m_owner);
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    yes->setText(QStringLiteral("Да"));
    no->setText(QStringLiteral("Нет"));
    box.setDefaultButton(yes);
    EscapeIgnored escapeIgnored(&box);
    box.installEventFilter(&escapeIgnored);
    box.exec();
    return box.clickedButton() == yes ? pipeline::Answer::Yes : pipeline::Answer::No;
}

}  // namespace app
