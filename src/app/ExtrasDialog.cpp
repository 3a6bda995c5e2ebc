/*
 * Builds the modal dialog of extra run options from a RunOptions value and reads the choices back
 * out. The constructor shows each extra of `options` in a control: check boxes for counts and the
 * two folds, a combo box whose rows follow kOrders, and one check box per document part in the
 * order of word::kDocumentPartOrder. chosen writes the controls' states onto a copy of the options
 * it is given and leaves the fields the dialog does not show as they were. Ok and Cancel only end
 * the dialog; the caller decides whether to call chosen.
 */
#include "app/ExtrasDialog.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {
namespace {

// The combo box's rows, in this order.
constexpr pipeline::ItemOrder kOrders[] = {pipeline::ItemOrder::Default, pipeline::ItemOrder::FirstSeen,
                                           pipeline::ItemOrder::Alphabetical,
                                           pipeline::ItemOrder::Frequency};

// These run parallel to kDocumentPartOrder and m_parts: entry i of each array is the caption and
// the object name of the check box for part i.
constexpr const char* kPartTexts[] = {"сноски", "колонтитулы", "примечания", "надписи"};
constexpr const char* kPartNames[] = {"partNotes", "partHeaders", "partComments", "partTextBoxes"};

// The box is owned by `parent` through Qt's parent chain, and its object name lets it be looked up
// by name.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, bool checked) {
    auto box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QString orderText(pipeline::ItemOrder order) {
    // The default order gets a caption that spells out what it means; every other order uses the
    // pipeline's caption for it.
    if (order == pipeline::ItemOrder::Default) {
        return QStringLiteral("по умолчанию (слова по алфавиту, остальное в порядке появления)");
    }
    const std::string_view caption = pipeline::orderCaption(order);
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

}  // namespace

ExtrasDialog::ExtrasDialog(const pipeline::RunOptions& options, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExtrasDialog"));
    setWindowTitle(QStringLiteral("Дополнительно"));

    m_counts = checkBox(this, "chkCounts", QStringLiteral("с частотой"), options.counts);
    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("cmbOrder"));
    // The row whose order equals options.order becomes current. If no row matches, the combo box
    // stays on the first row, which Qt makes current when the first item is added.
    for (pipeline::ItemOrder order : kOrders) {
        m_order->addItem(orderText(order));
        if (order == options.order) m_order->setCurrentIndex(m_order->count() - 1);
    }
    m_foldYo = checkBox(this, "chkFoldYo", QStringLiteral("ё = е"), options.foldYo);
    m_noStress = checkBox(this, "chkNoStress", QStringLiteral("без ударений"), options.noStress);

    auto parts = new QGroupBox(QStringLiteral("Читать также:"), this);
    auto partsLayout = new QVBoxLayout(parts);
    // Box i is checked when part kDocumentPartOrder[i] is among the extra parts.
    for (size_t i = 0; i < m_parts.size(); ++i) {
        m_parts[i] = checkBox(parts, kPartNames[i], QString::fromUtf8(kPartTexts[i]),
                              options.extraParts.has(word::kDocumentPartOrder[i]));
        partsLayout->addWidget(m_parts[i]);
    }

    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // Ok and Cancel only end exec with Accepted or Rejected.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto form = new QFormLayout;
    form->addRow(QStringLiteral("Порядок:"), m_order);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(m_counts);
    layout->addLayout(form);
    layout->addWidget(m_foldYo);
    layout->addWidget(m_noStress);
    layout->addWidget(parts);
    layout->addWidget(buttons);
}

pipeline::RunOptions ExtrasDialog::chosen(pipeline::RunOptions options) const {
    options.counts = m_counts->isChecked();
    // A current index of -1, meaning no row is selected, is taken as row 0, the default order.
    options.order = kOrders[std::max(0, m_order->currentIndex())];
    options.foldYo = m_foldYo->isChecked();
    options.noStress = m_noStress->isChecked();
    // The parts are rebuilt from the boxes alone, so any part not checked in the dialog is dropped
    // from the result.
    options.extraParts = {};
    for (size_t i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i]->isChecked()) options.extraParts.add(word::kDocumentPartOrder[i]);
    }
    return options;
}

}  // namespace app
