/*
 * Creates the Modules group box of both search dialogs and returns its boxes and toolbar through
 * the reference parameters. The toolbar's button keys, "SelectAllModules" and "ClearAllModules",
 * are what the dialogs dispatch on. Its images come from an image list filled by fillSearchImages.
 */
#include "SearchModulesFrame.h"

#include "listitems/ListImages.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/ToolBar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace rv {

QGroupBox* createModulesFrame(QWidget* parent, std::array<QCheckBox*, 6>& boxes, ToolBar*& tool)
{
    // Indexed by box position minus one, since the boxes fill positions 1 to 5 and leave 0 empty.
    static const char* const captions[] = {"Administrative Information and Prescribing Information",
                                           "Summaries", "Quality", "Nonclinical Study Reports",
                                           "Clinical Study Reports"};
    auto* frame = new QGroupBox(QStringLiteral("Modules"), parent);
    frame->setObjectName(QStringLiteral("fraModules"));
    auto* layout = new QVBoxLayout(frame);
    // The dialog's own image list, living as long as the dialog.
    auto* images = new ImageList(parent);
    images->setObjectName(QStringLiteral("ImageList"));
    fillSearchImages(*images);
    tool = new ToolBar(frame);
    tool->setObjectName(QStringLiteral("toolModules"));
    tool->setImageList(images);
    tool->addButton(QStringLiteral("SelectAllModules"), QStringLiteral("Select All"),
                    QStringLiteral("check"));
    tool->addButton(QStringLiteral("ClearAllModules"), QStringLiteral("Clear All"),
                    QStringLiteral("uncheck"));
    layout->addWidget(tool);
    for (int i = 1; i <= 5; ++i) {
        boxes[i] = new QCheckBox(QString::fromLatin1(captions[i - 1]), frame);
        // The object names carry the position, "chkModule(1)" to "chkModule(5)".
        boxes[i]->setObjectName(QStringLiteral("chkModule(%1)").arg(i));
        layout->addWidget(boxes[i]);
    }
    return frame;
}

} // namespace rv
