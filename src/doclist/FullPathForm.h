#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace rv {

// Shows the full path of a tree node, one level per line.
class frmFullPath : public QDialog {
    Q_OBJECT
public:
    explicit frmFullPath(QWidget* parent = nullptr);
    ~frmFullPath() override;

    // The caption reads "Info: " and the value.
    Q_INVOKABLE void FormCaption(const QString& value);
    // Every "\" of the path starts a new line.
    Q_INVOKABLE void Info(const QString& value);

    QPlainTextEdit* txtInfo() const { return txtInfo_; }
    QPushButton* cmClose() const { return cmClose_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* txtInfo_;
    QPushButton* cmClose_;
};

} // namespace rv
