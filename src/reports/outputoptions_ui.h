#pragma once
// The output options a report asks for before it runs: printer, preview or file, copies,
// collation, duplex, page range, and the file's name and format.

#include "reports/reportrun.h"

#include <QDialog>

class QRadioButton;
class QSpinBox;
class QCheckBox;
class QLineEdit;
class QComboBox;
class QPushButton;
class QDialogButtonBox;

namespace tamsel::reports {

class OutputOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OutputOptionsDialog(const OutputOptions &preset, QWidget *parent = nullptr);

    void setOptions(const OutputOptions &options);
    OutputOptions options() const;

    QRadioButton *printerButton = nullptr;
    QRadioButton *previewButton = nullptr;
    QRadioButton *fileButton = nullptr;
    QSpinBox *copiesSpin = nullptr;
    QCheckBox *collateBox = nullptr;
    QCheckBox *duplexBox = nullptr;
    QRadioButton *allPagesButton = nullptr;
    QRadioButton *pageRangeButton = nullptr;
    QSpinBox *fromPageSpin = nullptr;
    QSpinBox *toPageSpin = nullptr;
    QLineEdit *fileNameEdit = nullptr;
    QComboBox *fileFormatCombo = nullptr;
    QPushButton *browseButton = nullptr;
    QDialogButtonBox *buttons = nullptr;

private slots:
    void updateEnabled();
    void browse();
};

// Asks through the dialog, modally over parent.
class DialogOutputChooser : public OutputChooser {
public:
    explicit DialogOutputChooser(QWidget *parent = nullptr) : m_parent(parent) {}
    std::optional<OutputOptions> chooseOutput(const OutputOptions &preset) override;
private:
    QWidget *m_parent;
};

} // namespace tamsel::reports
