#include "DragDriver.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace rv {
namespace {

class PlatformDragDriver : public DragDriver {
public:
    Qt::DropAction runDrag(QWidget* source, std::unique_ptr<QMimeData> data,
                           Qt::DropActions allowed) override
    {
        // The drag object belongs to the source and is disposed of by Qt after the drop.
        auto* drag = new QDrag(source);
        drag->setMimeData(data.release());
        return drag->exec(allowed, Qt::CopyAction);
    }
};

PlatformDragDriver platformDriver;
DragDriver* currentDriver = &platformDriver;

} // namespace

DragDriver& dragDriver()
{
    return *currentDriver;
}

void setDragDriver(DragDriver* driver)
{
    currentDriver = driver ? driver : &platformDriver;
}

Qt::DropAction startTextDrag(QWidget* source, const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return dragDriver().runDrag(source, std::move(data), Qt::CopyAction);
}

} // namespace rv
