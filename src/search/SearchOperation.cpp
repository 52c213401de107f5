/*
 * Builds the operator lists a criterion row offers for each bean type, and reads their captions
 * back. Each operator is a SearchOperation wrapped in a QVariant inside a KeyedCollection. A row
 * names an operator only by its position, and the comparisons in SearchAttributes switch on that
 * position.
 */
#include "SearchOperation.h"

namespace rv {

SearchOperation NewSearchOperation(const QString& caption, const QString& value)
{
    SearchOperation operation;
    operation.caption_ = caption;
    operation.value_ = value;
    return operation;
}

KeyedCollection GetSearchOperations(int beanType)
{
    // This order is the position the comparisons use, 0 equal to 5 not lower; reordering the
    // captions changes what each choice does.
    static const char* const orderings[] = {"equal to",     "greater than",     "lower than",
                                            "not equal to", "not greater than", "not lower than"};
    QStringList captions;
    switch (beanType) {
    case BeanChoice:
        captions << QStringLiteral("equal to");
        break;
    case BeanText:
        captions << QStringLiteral("equal to") << QStringLiteral("contain string");
        break;
    case BeanDate:
    case BeanNumber:
        for (const char* caption : orderings)
            captions << QString::fromLatin1(caption);
        break;
    default:
        break;
    }
    KeyedCollection operations;
    for (const QString& caption : captions)
        operations.Add(QVariant::fromValue(NewSearchOperation(caption, QString())));
    return operations;
}

QStringList searchOperationCaptions(const KeyedCollection& operations)
{
    QStringList captions;
    for (const auto& entry : operations.entries())
        captions << entry.value.value<SearchOperation>().caption();
    return captions;
}

} // namespace rv
