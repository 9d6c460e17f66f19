#pragma once
// The small window that tells which page the engine is working on.

#include "reports/reportrun.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tamsel::reports {

class ReportStatusWindow : public QDialog, public StatusSink {
    Q_OBJECT
public:
    explicit ReportStatusWindow(QWidget *parent = nullptr);
    void started() override;
    void status(const QString &text) override;
    void finished() override;
    bool cancelRequested() const override { return m_cancel; }
    QString statusText() const;
    QLabel *statusLabel = nullptr;
    QPushButton *cancelButton = nullptr;

private:
    bool m_cancel = false;
};

} // namespace tamsel::reports
