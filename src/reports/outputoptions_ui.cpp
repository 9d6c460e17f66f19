/*
 * A modal dialog that asks where a report goes: a printer with copies, collation and duplex, the
 * preview, or a file with a name and format, plus an optional page range. The constructor builds
 * the widgets, connects each control that changes what applies to updateEnabled, and then loads
 * the preset through setOptions; options reads the widgets back into an OutputOptions.
 * updateEnabled keeps the controls in step: printer settings only for the printer, file settings
 * only for a file, no page range for the preview or a CSV file, and OK off while a file has no
 * name. DialogOutputChooser shows the dialog and returns nullopt when it is cancelled.
 */
#include "reports/outputoptions_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include "app/dialogs.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tamsel::reports {

OutputOptionsDialog::OutputOptionsDialog(const OutputOptions &preset, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tamsel Output Options"));
    setObjectName(QStringLiteral("OutputOptionsDialog"));

    // The three destination buttons share destinationBox as their parent, so as auto-exclusive
    // radio buttons only one of them is checked at a time; All and Pages form a separate pair in
    // rangeBox.
    auto *destinationBox = new QGroupBox(tr("Destination"), this);
    printerButton = new QRadioButton(tr("Printer"), destinationBox);
    previewButton = new QRadioButton(tr("Preview"), destinationBox);
    fileButton = new QRadioButton(tr("File"), destinationBox);
    printerButton->setObjectName(QStringLiteral("printerButton"));
    previewButton->setObjectName(QStringLiteral("previewButton"));
    fileButton->setObjectName(QStringLiteral("fileButton"));
    auto *destinationLayout = new QVBoxLayout(destinationBox);
    destinationLayout->addWidget(printerButton);
    destinationLayout->addWidget(previewButton);
    destinationLayout->addWidget(fileButton);

    auto *printerBox = new QGroupBox(tr("Printer"), this);
    copiesSpin = new QSpinBox(printerBox);
    copiesSpin->setObjectName(QStringLiteral("copiesSpin"));
    // A preset outside 1 to 999 copies is clamped into that range by setValue.
    copiesSpin->setRange(1, 999);
    collateBox = new QCheckBox(tr("Collate"), printerBox);
    collateBox->setObjectName(QStringLiteral("collateBox"));
    duplexBox = new QCheckBox(tr("Duplex"), printerBox);
    duplexBox->setObjectName(QStringLiteral("duplexBox"));
    auto *printerLayout = new QFormLayout(printerBox);
    printerLayout->addRow(tr("Copies"), copiesSpin);
    printerLayout->addRow(collateBox);
    printerLayout->addRow(duplexBox);

    auto *rangeBox = new QGroupBox(tr("Page range"), this);
    allPagesButton = new QRadioButton(tr("All"), rangeBox);
    allPagesButton->setObjectName(QStringLiteral("allPagesButton"));
    pageRangeButton = new QRadioButton(tr("Pages"), rangeBox);
    pageRangeButton->setObjectName(QStringLiteral("pageRangeButton"));
    fromPageSpin = new QSpinBox(rangeBox);
    fromPageSpin->setObjectName(QStringLiteral("fromPageSpin"));
    toPageSpin = new QSpinBox(rangeBox);
    toPageSpin->setObjectName(QStringLiteral("toPageSpin"));
    // The spin boxes start at 1, so they never hold the 0 that setOptions treats as no range;
    // whether a range applies is carried only by the All and Pages buttons.
    fromPageSpin->setRange(1, 99999);
    toPageSpin->setRange(1, 99999);
    auto *rangeLayout = new QHBoxLayout(rangeBox);
    rangeLayout->addWidget(allPagesButton);
    rangeLayout->addWidget(pageRangeButton);
    rangeLayout->addWidget(fromPageSpin);
    rangeLayout->addWidget(new QLabel(tr("to"), rangeBox));
    rangeLayout->addWidget(toPageSpin);

    auto *fileBox = new QGroupBox(tr("File"), this);
    fileNameEdit = new QLineEdit(fileBox);
    fileNameEdit->setObjectName(QStringLiteral("fileNameEdit"));
    browseButton = new QPushButton(tr("..."), fileBox);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    fileFormatCombo = new QComboBox(fileBox);
    fileFormatCombo->setObjectName(QStringLiteral("fileFormatCombo"));
    // Each item's data is the FileFormat as an int, which setOptions, options, updateEnabled and
    // browse read back through findData and currentData.
    fileFormatCombo->addItem(tr("PDF document"), int(FileFormat::Pdf));
    fileFormatCombo->addItem(tr("Plain text"), int(FileFormat::Text));
    // A list's rows, one a line with the field names first; offered for list reports only.
    if (preset.csvOffered)
        fileFormatCombo->addItem(tr("CSV file (the list's rows)"), int(FileFormat::Csv));
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(fileNameEdit);
    nameRow->addWidget(browseButton);
    auto *fileLayout = new QFormLayout(fileBox);
    fileLayout->addRow(tr("Name"), nameRow);
    fileLayout->addRow(tr("Format"), fileFormatCombo);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(destinationBox);
    top->addWidget(printerBox);
    layout->addLayout(top);
    layout->addWidget(rangeBox);
    layout->addWidget(fileBox);
    layout->addWidget(buttons);

    // Connected before setOptions runs, so the toggled signals its setChecked calls send already
    // reach updateEnabled.
    for (QRadioButton *b : {printerButton, previewButton, fileButton, allPagesButton, pageRangeButton})
        connect(b, &QRadioButton::toggled, this, &OutputOptionsDialog::updateEnabled);
    connect(fileNameEdit, &QLineEdit::textChanged, this, &OutputOptionsDialog::updateEnabled);
    connect(fileFormatCombo, &QComboBox::currentIndexChanged, this, &OutputOptionsDialog::updateEnabled);
    connect(browseButton, &QPushButton::clicked, this, &OutputOptionsDialog::browse);

    setOptions(preset);
}

void OutputOptionsDialog::setOptions(const OutputOptions &o)
{
    printerButton->setChecked(o.destination == Destination::Printer);
    previewButton->setChecked(o.destination == Destination::Preview);
    fileButton->setChecked(o.destination == Destination::File);
    copiesSpin->setValue(o.copies);
    collateBox->setChecked(o.collate);
    duplexBox->setChecked(o.duplex);
    // Either end above zero means a range: fromPage 3 with toPage 0 shows pages 3 to 3, and both
    // at 0 shows All with 1 to 1 in the boxes.
    const bool range = o.fromPage > 0 || o.toPage > 0;
    allPagesButton->setChecked(!range);
    pageRangeButton->setChecked(range);
    fromPageSpin->setValue(o.fromPage > 0 ? o.fromPage : 1);
    toPageSpin->setValue(o.toPage > 0 ? o.toPage : (o.fromPage > 0 ? o.fromPage : 1));
    fileNameEdit->setText(o.fileName);
    // A format the combo does not hold, such as CSV when csvOffered was false, falls back to the
    // first item, PDF.
    const int format = fileFormatCombo->findData(int(o.fileFormat));
    fileFormatCombo->setCurrentIndex(format < 0 ? 0 : format);
    updateEnabled();
}

OutputOptions OutputOptionsDialog::options() const
{
    OutputOptions o;
    // The preview is the fallback whenever neither the printer nor the file button is checked.
    o.destination = printerButton->isChecked() ? Destination::Printer
                    : fileButton->isChecked()  ? Destination::File
                                               : Destination::Preview;
    o.copies = copiesSpin->value();
    o.collate = collateBox->isChecked();
    o.duplex = duplexBox->isChecked();
    // With All checked, fromPage and toPage are left as a fresh OutputOptions has them.
    if (pageRangeButton->isChecked()) {
        o.fromPage = fromPageSpin->value();
        // A reversed range is narrowed to one page: from 5 to 2 gives 5 to 5.
        o.toPage = std::max(toPageSpin->value(), o.fromPage);
    }
    o.fileName = fileNameEdit->text().trimmed();
    o.fileFormat = FileFormat(fileFormatCombo->currentData().toInt());
    // csvOffered is rebuilt from whether the combo holds a CSV item, so it survives a round trip
    // through setOptions and options.
    o.csvOffered = fileFormatCombo->findData(int(FileFormat::Csv)) >= 0;
    return o;
}

void OutputOptionsDialog::updateEnabled()
{
    const bool printer = printerButton->isChecked();
    const bool file = fileButton->isChecked();
    copiesSpin->setEnabled(printer);
    collateBox->setEnabled(printer);
    duplexBox->setEnabled(printer);
    fileNameEdit->setEnabled(file);
    browseButton->setEnabled(file);
    fileFormatCombo->setEnabled(file);
    // A CSV file holds rows, not pages.
    const bool csv = file && FileFormat(fileFormatCombo->currentData().toInt()) == FileFormat::Csv;
    // The page range applies to the printer and to PDF or text files, never to the preview or a
    // CSV file.
    const bool range = !previewButton->isChecked() && !csv;
    allPagesButton->setEnabled(range);
    pageRangeButton->setEnabled(range);
    // The page numbers can be edited only while the range applies and Pages is chosen.
    fromPageSpin->setEnabled(range && pageRangeButton->isChecked());
    toPageSpin->setEnabled(range && pageRangeButton->isChecked());
    // A file needs a name before the report can run.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!file || !fileNameEdit->text().trimmed().isEmpty());
}

void OutputOptionsDialog::browse()
{
    // The filter follows the format chosen in the combo, and the current name is offered as the
    // starting point.
    const FileFormat format = FileFormat(fileFormatCombo->currentData().toInt());
    const QString filter = format == FileFormat::Pdf    ? tr("PDF documents (*.pdf)")
                           : format == FileFormat::Csv ? tr("CSV files (*.csv)")
                                                       : tr("Text files (*.txt)");
    // Through the dialogs interface: Qt's file dialog in the program, an answer in tests.
    const QString name = dialogs().saveFile(tr("Save report"), fileNameEdit->text(), filter);
    // An empty answer leaves the name as it was.
    if (!name.isEmpty())
        fileNameEdit->setText(name);
}

// The dialog lives on the stack for this one call; nullopt when it is closed or cancelled, else
// the options as its widgets hold them.
std::optional<OutputOptions> DialogOutputChooser::chooseOutput(const OutputOptions &preset)
{
    OutputOptionsDialog dialog(preset, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.options();
}

} // namespace tamsel::reports
