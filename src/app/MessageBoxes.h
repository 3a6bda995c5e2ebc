#pragma once
// The run's modal message boxes behind one small interface, so tests can answer them from a
// script. Every box is titled "Словарь"; a CR (alone or before LF) in the text breaks the line.

#include <QString>

#include "pipeline/RunHost.h"

class QWidget;

namespace app {

inline const QString kMessageTitle = QStringLiteral("Словарь");

class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Shows the box and waits for the answer: Ok for an OK box, Yes or No for a Yes/No box.
    virtual pipeline::Answer show(const QString& text, pipeline::MessageIcon icon,
                               pipeline::MessageButtons buttons) = 0;
};

// QMessageBox, modal to `owner` (which must outlive this object). Buttons read "Да", "Нет",
// "ОК"; Yes is the default of a Yes/No box, which is answered by its buttons only: Esc and
// closing it do nothing.
class QtMessageBoxes : public MessageBoxes {
  public:
    explicit QtMessageBoxes(QWidget* owner) : m_owner(owner) {}
    pipeline::Answer show(const QString& text, pipeline::MessageIcon icon,
                       pipeline::MessageButtons buttons) override;

  private:
    QWidget* m_owner;
};

// Turns the run's CR line breaks into the "\n" a Qt widget breaks on.
QString withLineBreaks(QString text);

}  // namespace app
