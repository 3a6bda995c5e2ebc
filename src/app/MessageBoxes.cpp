#include "app/MessageBoxes.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace app {

namespace {

QMessageBox::Icon qtIcon(build::MessageIcon icon) {
    switch (icon) {
        case build::MessageIcon::Stop:
            return QMessageBox::Critical;
        case build::MessageIcon::Warning:
            return QMessageBox::Warning;
        case build::MessageIcon::Question:
            return QMessageBox::Question;
        case build::MessageIcon::Information:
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

build::Answer QtMessageBoxes::show(const QString& text, build::MessageIcon icon,
                                   build::MessageButtons buttons) {
    QMessageBox box(qtIcon(icon), kMessageTitle, withLineBreaks(text), QMessageBox::NoButton,
                    m_owner);
    box.setTextFormat(Qt::PlainText);  // paths may hold "<" or "&"
    if (buttons == build::MessageButtons::Ok) {
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
        box.exec();
        return build::Answer::Ok;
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
    return box.clickedButton() == yes ? build::Answer::Yes : build::Answer::No;
}

}  // namespace app
