#pragma once
// A check box whose caption wraps onto further lines within the box's width, as the
// "не показывать результат" option needs. text() stays the caption as given; the whole box
// is clickable.

#include <QCheckBox>

namespace app {

class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    using QCheckBox::QCheckBox;

    // Where the caption is drawn, in the box's coordinates.
    QRect captionRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace app
