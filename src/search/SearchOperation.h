#pragma once

#include "platform/automation/KeyedCollection.h"

#include <QMetaType>
#include <QObject>
#include <QString>

namespace rv {

// One operator of a criterion row, or one entry of an attribute's drop-down. Readable by
// anyone, made only by NewSearchOperation.
class SearchOperation {
    Q_GADGET
    Q_PROPERTY(QString caption READ caption)
    Q_PROPERTY(QString Value READ Value)
public:
    SearchOperation() = default;

    QString caption() const { return caption_; }
    QString Value() const { return value_; }

private:
    friend SearchOperation NewSearchOperation(const QString& caption, const QString& value);

    QString caption_;
    QString value_;
};

SearchOperation NewSearchOperation(const QString& caption, const QString& value);

// Bean types: how an attribute's value is chosen, entered and compared.
enum BeanType : int {
    BeanChoice = 0,
    BeanDate = 1,
    BeanText = 2,
    BeanNumber = 3,
};

// The operators a row offers for a bean type, in order (a row identifies an operator
// only by its position); an unknown bean type has none. Items are SearchOperation values.
KeyedCollection GetSearchOperations(int beanType);

// The captions of a collection of SearchOperation values, in order.
QStringList searchOperationCaptions(const KeyedCollection& operations);

} // namespace rv

Q_DECLARE_METATYPE(rv::SearchOperation)
