#pragma once
// The small window that tells which page the engine is working on.

#include "reports/reportrun.h"

#include <QDialog>

class QLabel;

namespace tamsel::reports {

class ReportStatusWindow : public QDialog, public StatusSink {
    Q_OBJECT
public:
    explicit ReportStatusWindow(QWidget *parent = nullptr);
    void started() override;
    void status(const QString &text) override;
    void finished() override;
    QString statusText() const;
    QLabel *statusLabel = nullptr;
};

} // namespace tamsel::reports
