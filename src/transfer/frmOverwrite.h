#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace rv {

class CallBackOverwrite;

// The overwrite prompt: shows the existing file's path and hands the chosen answer to its
// call-back object before it closes.
class frmOverwrite : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ fileName WRITE setFileName)
    Q_PROPERTY(QObject* CallBack READ callBack WRITE setCallBackObject)
public:
    explicit frmOverwrite(QWidget* parent = nullptr);
    ~frmOverwrite() override;

    QString fileName() const;
    void setFileName(const QString& value);
    QObject* callBack() const;
    void setCallBack(CallBackOverwrite* value);
    void setCallBackObject(QObject* value);

private:
    void answerAndClose(int answer);

    QLabel* labFileName_ = nullptr;
    QPointer<CallBackOverwrite> callBack_;
};

} // namespace rv
