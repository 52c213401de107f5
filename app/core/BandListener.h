#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

namespace rv::app {

// The bar's listener: hands on the caption of each band that becomes active.
class BandListener : public QObject {
    Q_OBJECT
public:
    explicit BandListener(std::function<void(const QString&)> activated, QObject* parent = nullptr)
        : QObject(parent), activated_(std::move(activated))
    {
    }
    Q_INVOKABLE void onBandActivated(QObject* band)
    {
        if (band && activated_)
            activated_(band->property("caption").toString());
    }

private:
    std::function<void(const QString&)> activated_;
};

} // namespace rv::app
