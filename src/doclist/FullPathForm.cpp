/*
 * Dialog that shows a path with one level per line, followed by a Close button that accepts the
 * dialog. Info turns each backslash into a line break. Before the dialog first appears, showEvent
 * measures the widest line and the line count and grows the dialog so the text fits. Construction
 * and destruction are both traced.
 */
#include "doclist/FullPathForm.h"

#include "platform/automation/HandlerBoundary.h"
#include "platform/widgets/FitToContent.h"
#include "shared/DebugTrace.h"

#include <QTextDocument>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

frmFullPath::frmFullPath(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFullPath"));
    setWindowTitle(QStringLiteral("Information"));
    txtInfo_ = new QPlainTextEdit(this);
    txtInfo_->setObjectName(QStringLiteral("txtInfo"));
    // Without wrapping, each level stays on a single line, so the width measured in showEvent
    // matches what is drawn.
    txtInfo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtInfo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmClose_ = new QPushButton(QStringLiteral("&Close"), this);
    cmClose_->setObjectName(QStringLiteral("cmClose"));
    connectHandler(cmClose_, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtInfo_);
    layout->addWidget(cmClose_, 0, Qt::AlignRight);
    DebugTrace(objectName() + QStringLiteral(" was loaded"));
}

frmFullPath::~frmFullPath()
{
    DebugTrace(objectName() + QStringLiteral(" was unloaded"));
}

void frmFullPath::showEvent(QShowEvent* event)
{
    // The layout is activated first so that txtInfo_ already has its real geometry when
    // lackingRoom compares it with the content.
    runHandler([&] {
        // Opens large enough to show the whole path, one level a line, without scrolling.
        layout()->activate();
        const QFontMetrics metrics = txtInfo_->fontMetrics();
        int widest = 0;
        const QStringList lines = txtInfo_->toPlainText().split(u'\n');
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // The margin is two document margins plus one average character width. For example, a
        // margin of 4 and a character width of 7 give 15. With 3 lines at a line spacing of 16,
        // the content height is then 3·16+15 = 63.
        const int margin = 2 * static_cast<int>(txtInfo_->document()->documentMargin()) +
                           metrics.averageCharWidth();
        const QSize content(widest + margin, int(lines.size()) * metrics.lineSpacing() + margin);
        growToContent(*this, lackingRoom(*txtInfo_, content));
        // The base show handling runs only after the size has been set, inside the same handler.
        QDialog::showEvent(event);
    });
}

void frmFullPath::FormCaption(const QString& value)
{
    setWindowTitle(QStringLiteral("Info: ") + value);
}

void frmFullPath::Info(const QString& value)
{
    // The edit works on a copy, so the caller's string is unchanged. For example, "A\B\C" is shown
    // as three lines.
    txtInfo_->setPlainText(QString(value).replace(u'\\', QLatin1String("\r\n")));
}

} // namespace rv
