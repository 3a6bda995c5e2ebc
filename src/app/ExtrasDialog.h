#pragma once
// The dialog behind "Дополнительно...": counts, order, matching folds and the document parts
// read besides the main text. Modal; the window takes what it gives back only after "ОК".

#include <QDialog>
#include <array>

#include "pipeline/RunOptions.h"

class QCheckBox;
class QComboBox;

namespace app {

class ExtrasDialog : public QDialog {
    Q_OBJECT
  public:
    // Shows the extras of `options`.
    explicit ExtrasDialog(const pipeline::RunOptions& options, QWidget* parent = nullptr);

    // `options` with the extras as the dialog shows them now.
    pipeline::RunOptions chosen(pipeline::RunOptions options) const;

  private:
    QCheckBox* m_counts = nullptr;
    QComboBox* m_order = nullptr;
    QCheckBox* m_foldYo = nullptr;
    QCheckBox* m_noStress = nullptr;
    std::array<QCheckBox*, 4> m_parts{};
};

}  // namespace app
