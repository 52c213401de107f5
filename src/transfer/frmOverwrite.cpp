/*
 * Builds the overwrite prompt: a question icon, the existing file's path as plain text, and four
 * answer buttons made from one table. A click on any button passes that button's answer to the
 * call-back object, if it still exists, and then closes the dialog as accepted. The call-back must
 * be set before a button is clicked for the answer to reach anyone.
 */
#include "frmOverwrite.h"

#include "CallBackOverwrite.h"
#include "platform/automation/HandlerBoundary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace rv {

frmOverwrite::frmOverwrite(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOverwrite"));
    setWindowTitle(QStringLiteral("Overwrite"));

    auto* image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    image->setAlignment(Qt::AlignTop);

    labFileName_ = new QLabel(this);
    labFileName_->setObjectName(QStringLiteral("labFileName"));
    labFileName_->setWordWrap(true);
    // Plain text, so a path holding "<" or "&" is shown as written instead of being read as
    // markup.
    labFileName_->setTextFormat(Qt::PlainText);

    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QStringLiteral("File already exists:"), this));
    texts->addWidget(labFileName_);
    texts->addWidget(new QLabel(QStringLiteral("Do you want to overwrite it?"), this));

    auto* top = new QHBoxLayout;
    top->addWidget(image);
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    // Each row holds a button's object name, caption and answer, so the loop below wires all four
    // buttons the same way.
    const struct {
        const char* name;
        const char* caption;
        int answer;
    } buttonTable[] = {
        {"cmYes", "Yes", YES},
        {"cmNo", "No", no},
        {"cmYesToAll", "Yes to All", YES_TO_ALL},
        {"cmNoToAll", "No to All", NO_TO_ALL},
    };
    for (const auto& entry : buttonTable) {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), this);
        button->setObjectName(QString::fromLatin1(entry.name));
        // Without this, the focused button would become the dialog's default, and Enter would
        // answer with it.
        button->setAutoDefault(false);
        // Copied out of the table so the lambda captures the number by value; the table is gone
        // once the constructor returns.
        const int answer = entry.answer;
        connectHandler(button, &QPushButton::clicked, this,
                       [this, answer] { answerAndClose(answer); });
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

frmOverwrite::~frmOverwrite() = default;

QString frmOverwrite::fileName() const
{
    return labFileName_->text();
}

void frmOverwrite::setFileName(const QString& value)
{
    labFileName_->setText(value);
}

QObject* frmOverwrite::callBack() const
{
    return callBack_.data();
}

void frmOverwrite::setCallBack(CallBackOverwrite* value)
{
    // A QPointer becomes null when the call-back object is destroyed, and answerAndClose checks
    // for that before calling it.
    callBack_ = value;
}

void frmOverwrite::setCallBackObject(QObject* value)
{
    // qobject_cast gives null for an object of any other type, so answers then go nowhere, and the
    // dialog still closes.
    callBack_ = qobject_cast<CallBackOverwrite*>(value);
}

void frmOverwrite::answerAndClose(int answer)
{
    if (callBack_)
        callBack_->Answer(answer);
    // Cleared before closing, so one setting of the call-back receives at most one answer.
    callBack_ = nullptr;
    accept();
}

} // namespace rv
