#pragma once

#include "platform/widgets/DragDriver.h"

#include <QList>
#include <QMimeData>
#include <QStringList>
#include <QWidget>

namespace rv {

// Stands in for the platform's drag loop while it lives: records each drag the program
// starts and answers with a chosen drop action at once.
class RecordingDragDriver : public DragDriver {
public:
    struct Drag {
        QWidget* source = nullptr;
        QStringList formats; // the formats of the dragged data
        QString text;
        Qt::DropActions allowed;
    };

    RecordingDragDriver() { setDragDriver(this); }
    ~RecordingDragDriver() override { setDragDriver(nullptr); }
    RecordingDragDriver(const RecordingDragDriver&) = delete;
    RecordingDragDriver& operator=(const RecordingDragDriver&) = delete;

    Qt::DropAction runDrag(QWidget* source, std::unique_ptr<QMimeData> data,
                           Qt::DropActions allowed) override
    {
        drags.append({source, data->formats(), data->text(), allowed});
        return answer;
    }

    QList<Drag> drags;
    Qt::DropAction answer = Qt::CopyAction;
};

} // namespace rv
