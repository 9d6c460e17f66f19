#include "reports/reportstatus_ui.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamsel::reports {

ReportStatusWindow::ReportStatusWindow(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tamsel Report Status"));
    setObjectName(QStringLiteral("ReportStatusWindow"));
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setMinimumWidth(280);
    statusLabel->setAlignment(Qt::AlignCenter);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        m_cancel = true;
        cancelButton->setEnabled(false);
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(statusLabel);
    layout->addWidget(cancelButton, 0, Qt::AlignHCenter);
    // While it shows, the rest of the program takes no input: only Cancel can be pressed.
    setWindowModality(Qt::ApplicationModal);
}

void ReportStatusWindow::started()
{
    m_cancel = false;
    cancelButton->setEnabled(true);
    statusLabel->clear();
    show();
    raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ReportStatusWindow::status(const QString &text)
{
    statusLabel->setText(text);
    // Once per page: show the new text and let the window take a press of Cancel (it is
    // modal, so nothing else can be pressed meanwhile).
    QCoreApplication::processEvents();
}

void ReportStatusWindow::finished() { hide(); }

QString ReportStatusWindow::statusText() const { return statusLabel->text(); }

} // namespace tamsel::reports
