#include "reports/reportstatus_ui.h"

#include <QCoreApplication>
#include <QLabel>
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
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(statusLabel);
}

void ReportStatusWindow::started()
{
    statusLabel->clear();
    show();
    raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ReportStatusWindow::status(const QString &text)
{
    statusLabel->setText(text);
    // Once per page: let the window show the new text without taking the user's input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ReportStatusWindow::finished() { hide(); }

QString ReportStatusWindow::statusText() const { return statusLabel->text(); }

} // namespace tamsel::reports
