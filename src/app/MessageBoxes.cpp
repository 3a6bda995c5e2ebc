#include "app/MessageBoxes.h"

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

}  // namespace

QString withLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

pipeline::Answer QtMessageBoxes::show(const QString& text, pipeline::MessageIcon icon,
                                   pipeline::MessageButtons buttons) {
    QMessageBox box(qtIcon(icon), kMessageTitle, withLineBreaks(text), QMessageBox::NoButton,
                    m_owner);
    box.setTextFormat(Qt::PlainText);  // paths may hold "<" or "&"
    if (buttons == pipeline::MessageButtons::Ok) {
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
        box.exec();
        return pipeline::Answer::Ok;
    }
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    yes->setText(QStringLiteral("Да"));
    no->setText(QStringLiteral("Нет"));
    box.setDefaultButton(yes);
    box.setEscapeButton(no);  // what closing the box from its title bar answers
    EscapeIgnored escapeIgnored(&box);
    box.installEventFilter(&escapeIgnored);
    box.exec();
    return box.clickedButton() == yes ? pipeline::Answer::Yes : pipeline::Answer::No;
}

}  // namespace app
